#include "engine/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/cpu.hpp"
#include "engine/kernels.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "simulation.hpp"

namespace engine {

namespace {

static_assert(MAX_CARDS == HAND_SIZE, "the table holds every hand size up to the largest opening hand");
static_assert(HAND_VALUES <= BEHIND && HAND_VALUES <= LOOKAHEAD, "a table hand's values lie in the buffer");
static_assert((BLOCK + LOOKAHEAD) % LANES == 0 && BLOCK % LANES == 0, "blocks are made whole lanes at a time");

// The positions of PCG32's sequence, made LANES values at a time by the kernels'
// generate, which also steps the engine's walk.
class pcg_lanes {
public:
    pcg_lanes(std::uint32_t seed, const kernel_set& k) : g_(lanes_of(seed)), k_(k) {}
    void fill(const block_rules& r, std::uint8_t* pos, int count, walk* w) { k_.generate(g_, r, pos, count, w); }

private:
    lanes g_;
    const kernel_set& k_;
};

// The positions of any other stream of values; the walk waits.
class any_stream {
public:
    any_stream(value_stream& values, const kernel_set& k) : values_(values), k_(k) {}
    void fill(const block_rules& r, std::uint8_t* pos, int count, walk* /*w*/) {
        for (int done = 0; done < count; done += BLOCK) {
            const int size = std::min(BLOCK, count - done);
            values_.fill(buffer_, size);
            k_.positions(r, buffer_, pos + done, size);
        }
    }

private:
    value_stream& values_;
    const kernel_set& k_;
    std::uint16_t buffer_[BLOCK] = {};
};

// Reads a stream one value at a time, for the plain trial loop.
class value_reader {
public:
    explicit value_reader(value_stream& s) : stream_(s) {}
    int operator()() {
        if (next_ == BLOCK) {
            stream_.fill(buffer_, BLOCK);
            next_ = 0;
        }
        return buffer_[next_++];
    }

private:
    value_stream& stream_;
    std::uint16_t buffer_[BLOCK] = {};
    int next_ = BLOCK;
};

int plain_loop(const game& g, value_stream& values, int trials) {
    value_reader next_value(values);
    return count_good_trials(g, next_value, trials);
}

// The block engine: values to positions, positions to tables, a walk through the
// tables. The positions lie in a window of two blocks and a look-ahead. The walk
// goes through the table of the first block while the kernels make the values of
// the next and build its table.
template <class Source>
int block_engine(const game& g, const kernel_set& k, const block_rules& rules, Source& values, int trials,
                 progress* told) {
    if (trials <= 0) return 0;
    const deck master = make_deck(g);
    const int opening = g.opening;

    constexpr int WINDOW = 2 * BLOCK + LOOKAHEAD;
    alignas(64) std::uint8_t pos_buffer[BEHIND + WINDOW];
    alignas(64) std::uint16_t table_memory[2][TABLE_SIZE];
    alignas(64) block_scan scanned;
    std::uint8_t* const pos = pos_buffer + BEHIND;
    std::memset(pos_buffer, 0xFF, BEHIND);  // no position: equal to none
    // Past a block's starts every state leads to itself, so that extra walk steps do
    // nothing; but a new trial's opening hand there moves to the opening row first, so
    // that the trial that ended is counted once only.
    for (std::uint16_t* table : table_memory) {
        for (unsigned s = 0; s < TABLE_SIZE; ++s) {
            const bool new_trial = row_of(s) <= AFTER_COUNTED && s >= PAST_BLOCK;
            table[s] = static_cast<std::uint16_t>(new_trial ? state_of(opening, start_of(s)) : s);
        }
    }
    std::uint16_t* current = table_memory[0];  // the table of the window's first block
    std::uint16_t* following = table_memory[1];
    bool current_ready = false;
    bool following_ready = false;

    walk w{current, rules.row_counts, state_of(opening, 0), 0};
    int next_report = 0;
    const auto ended = [&w] { return static_cast<int>(w.counts & 0xFFFFFFFFU); };
    const auto good = [&w] { return static_cast<int>(w.counts >> 32U); };
    // The walk through the current table, for the kernels to step while they work on
    // the next block, when it cannot reach the last trial there: each step that moves
    // takes a value or more, so it ends at most BLOCK + HAND_VALUES trials.
    const auto walk_alongside = [&]() -> walk* {
        if (!current_ready || trials - ended() <= BLOCK + HAND_VALUES) return nullptr;
        w.table = current;
        return &w;
    };

    const auto fill = [&](int from, int count, walk* alongside) { values.fill(rules, pos + from, count, alongside); };
    // Moves the window one block on: its second block becomes its first.
    const auto slide = [&](bool walking) {
        std::memmove(pos - BEHIND, pos + BLOCK - BEHIND, BEHIND + BLOCK + LOOKAHEAD);
        std::swap(current, following);
        current_ready = following_ready;
        following_ready = false;
        fill(BLOCK + LOOKAHEAD, BLOCK, walking ? walk_alongside() : nullptr);
    };

    fill(0, WINDOW, nullptr);
    for (;;) {
        if (!current_ready) {
            k.scan(rules, pos, scanned, nullptr);
            k.build_rows(rules, scanned, current, 0, BLOCK, nullptr);
            current_ready = true;
        }
        if (!following_ready) {
            walk* alongside = walk_alongside();
            k.scan(rules, pos + BLOCK, scanned, alongside);
            k.build_rows(rules, scanned, following, 0, BLOCK, alongside);
            following_ready = true;
        }
        // The rest of the block, one step at a time, each checking the trial count; the
        // walk stops where it stays, past the block or at a hand too long for the table.
        w.table = current;
        for (;;) {
            const unsigned next = current[w.state];
            if (next == w.state) break;
            step(w);
            if (ended() == trials) return good();
        }

        if (w.state < PAST_BLOCK) {
            // A hand with too many repeats for the table: draw it value by value.
            int start = start_of(w.state);
            const auto next_position = [&] {
                if (start == WINDOW) {
                    slide(false);
                    start -= BLOCK;
                }
                return static_cast<int>(pos[start++]);
            };
            const after_hand a = after(g, draw(master, row_of(w.state), next_position));
            int n = a.next_size;
            if (n == 0) {
                w.counts += ENDED + (a.counted ? GOOD : 0);
                if (ended() == trials) return good();
                n = opening;
            }
            while (start >= BLOCK) {
                slide(false);
                start -= BLOCK;
            }
            w.state = state_of(n, start);
            continue;
        }
        // The walk left the block: the window moves on, and the walk goes on through
        // the next table while the kernels make the values after it.
        w.state -= PAST_BLOCK;
        if (told != nullptr && ended() >= next_report) {
            told->report(ended());
            next_report = ended() + PROGRESS_EVERY;
        }
        slide(true);
    }
}

}  // namespace

const char* name_of(path p) { return info_of(p).name; }

bool can_run(path p, std::uint32_t features) { return (features & info_of(p).needs) == info_of(p).needs; }

bool can_run(path p) { return can_run(p, processor_features()); }

path fastest_path(std::uint32_t features) {
    for (const path_info& i : PATHS) {
        if (can_run(i.id, features)) return i.id;
    }
    return path::portable;
}

path fastest_path() {
    static const path chosen = fastest_path(processor_features());
    return chosen;
}

outcome count_good(path p, const game& g, std::uint32_t seed, int trials, progress* told) {
    assert(can_run(p) && "count_good is given a path this processor runs");
    block_rules rules;
    const kernel_set* k = info_of(p).kernels;
    if (k == nullptr || !prepare(g, rules)) return {run_trials(g, seed, trials, told), path::portable};
    pcg_lanes values(seed, *k);
    return {block_engine(g, *k, rules, values, trials, told), p};
}

outcome count_good(path p, const game& g, value_stream& values, int trials) {
    assert(can_run(p) && "count_good is given a path this processor runs");
    block_rules rules;
    const kernel_set* k = info_of(p).kernels;
    if (k == nullptr || !prepare(g, rules)) return {plain_loop(g, values, trials), path::portable};
    any_stream source(values, *k);
    return {block_engine(g, *k, rules, source, trials, nullptr), p};
}

}  // namespace engine
