#include "engine/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/cpu.hpp"
#include "engine/kernels.hpp"
#include "engine/paths.hpp"
#include "engine/rules.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"

namespace engine {

namespace {

static_assert(MAX_CARDS == MAX_HAND, "the table holds every hand size up to the largest opening hand");
static_assert(HAND_VALUES <= BEHIND && HAND_VALUES <= LOOKAHEAD, "a table hand's values lie in the buffer");
static_assert((BLOCK + LOOKAHEAD) % LANES == 0 && BLOCK % LANES == 0, "blocks are made whole lanes at a time");

// The positions of PCG32's sequence, made LANES values at a time by the kernels'
// generate, which also steps the engine's walk.
class pcg_lanes {
public:
    pcg_lanes(std::uint32_t seed, std::uint64_t first, const kernel_set& k) : g_(lanes_of(seed, first)), k_(k) {}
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

// The trials of a stretch as they end: when it stops, where the next would start, and
// the starts seen in its watch.
class stretch_log {
public:
    explicit stretch_log(const stretch& s) : s_(s), next_(s.from) { note(s.from, 0, 0); }

    // True when the stretch has no trial to run.
    bool empty() const { return s_.trials <= 0 || s_.from >= s_.to; }
    // The trials left to run when `ended` have ended.
    int trials_left(int ended) const { return s_.trials - ended; }

    // A trial ended, the stretch's ended-th, good of them good, and the next would start
    // at value `at`: true when the stretch stops there.
    bool trial_ended(int ended, int good, std::uint64_t at) {
        next_ = at;
        note(at, ended, good);
        return ended == s_.trials || at >= s_.to;
    }

    // True when a trial that ends within the values from `first` to `last` (not
    // included) must be seen as it ends: its next start may lie in the watch or at
    // the stretch's end.
    bool needs_each_trial(std::uint64_t first, std::uint64_t last) const {
        const auto in = [first, last](std::uint64_t watch) { return watch != NEVER && last > watch && first < watch + WATCH; };
        return in(s_.watch) || in(s_.other_watch) || last > s_.to;
    }

    stretch_count result(int ended, int good, path ran) { return {ended, good, next_, std::move(starts_), ran}; }

private:
    void note(std::uint64_t at, int ended, int good) {
        const auto in = [at](std::uint64_t watch) { return watch != NEVER && at >= watch && at < watch + WATCH; };
        if (in(s_.watch) || in(s_.other_watch)) starts_.push_back({at, ended, good});
    }

    stretch s_;
    std::uint64_t next_;
    std::vector<trial_start> starts_;
};

// A walk through the tables and the trials of a stretch it is to end.
class trial_walk {
public:
    trial_walk(const block_rules& r, const stretch& s)
        : w_{nullptr, r.row_counts, state_of(r.opening, 0), 0}, log_(s) {}

    int ended() const { return static_cast<int>(w_.counts & 0xFFFFFFFFU); }
    int good() const { return static_cast<int>(w_.counts >> 32U); }
    bool done() const { return done_; }
    bool empty() const { return log_.empty(); }
    unsigned state() const { return w_.state; }
    void move_to(unsigned state) { w_.state = state; }
    stretch_count result(path ran) { return log_.result(ended(), good(), ran); }

    // The walk for the kernels to step through the table of the block that starts at
    // value `base`, when it cannot reach the end of the stretch there nor a trial
    // start the stretch watches for: each step that moves takes a value or more, so
    // it ends at most BLOCK + HAND_VALUES trials in the block, and the next starts
    // before base + BLOCK + TILE.
    walk* for_kernels(std::uint64_t base) { return unchecked(base) ? &w_ : nullptr; }

    // Walks through the table of the block that starts at value `base` one step at a
    // time, each checking the trial that ended, until the stretch ends or the walk
    // stays where it is: past the block or at a hand too long for the table. True
    // when the stretch ended. Where the kernels could have taken the steps, so does
    // this, without checking each trial: after a long hand most of a block is left.
    bool finish(const std::uint16_t* table, std::uint64_t base) {
        assert(log_.trials_left(ended()) > 0 && "the kernels' steps stop before the last trial");
        w_.table = table;
        if (unchecked(base)) {
            while (table[w_.state] != w_.state) step(w_);
            return false;
        }
        while (table[w_.state] != w_.state) {
            step(w_);
            if (row_of(w_.state) <= AFTER_COUNTED && trial_ended(base + static_cast<std::uint64_t>(start_of(w_.state)))) return true;
        }
        return false;
    }

    // A trial that ended off the table, counted as the walk counts one that ends on it:
    // by the row entered next, which says how it ended. The next starts at value `at`.
    // True when the stretch ended.
    bool count_trial(bool good, std::uint64_t at) {
        count_entered(w_, good ? AFTER_COUNTED : AFTER_UNCOUNTED, 1);
        return trial_ended(at);
    }

private:
    // True when no trial the walk can end in the block that starts at value `base`
    // needs a look: none can end the stretch or start in its watch.
    bool unchecked(std::uint64_t base) const {
        return log_.trials_left(ended()) > BLOCK + HAND_VALUES && !log_.needs_each_trial(base, base + BLOCK + TILE);
    }

    bool trial_ended(std::uint64_t at) {
        done_ = log_.trial_ended(ended(), good(), at);
        return done_;
    }

    walk w_;
    stretch_log log_;
    bool done_ = false;
};

// Reads the generator's sequence one value at a time, from a given value on, and
// counts the values read.
class counted_values {
public:
    counted_values(std::uint32_t seed, std::uint64_t first) : g_(seed), read_(first) { skip(g_, first); }
    int operator()() {
        ++read_;
        return g_();
    }
    std::uint64_t read() const { return read_; }

private:
    pcg32 g_;
    std::uint64_t read_;
};

// A stretch on the plain trial loop: run_trial's, one trial after another.
stretch_count plain_stretch(const game& g, std::uint32_t seed, const stretch& s, progress* told) {
    stretch_log log(s);
    int ended = 0;
    int good = 0;
    if (!log.empty()) {
        const deck master = make_deck(g);
        const trial_tests tests = tests_of(g);
        counted_values next_value(seed, s.from);
        with_trial_loop(g, master, [&](auto marks, auto only) {
            do {
                if (told != nullptr && ended % PROGRESS_EVERY == 0) told->report(ended);
                good += counted(g, run_trial_marking<decltype(marks), decltype(only)::value>(g, tests, master, next_value)) ? 1 : 0;
                ++ended;
            } while (!log.trial_ended(ended, good, next_value.read()));
        });
    }
    return log.result(ended, good, path::plain);
}

// The positions of two blocks and a look-ahead, made by a source, and the tables of
// the two blocks, built by the kernels. A walk given to the window's operations goes
// through the first block's table, once that is built, while the kernels work.
template <class Source>
class block_window {
public:
    static constexpr int SIZE = 2 * BLOCK + LOOKAHEAD;

    block_window(const kernel_set& k, const block_rules& r, Source& values, std::uint64_t first)
        : k_(k), rules_(r), values_(values), base_(first) {
        std::memset(buffer_, 0xFF, BEHIND);  // no position: equal to none
        // Past a block's starts every state leads to itself, so that extra walk steps
        // do nothing; but a new trial's opening hand there moves to the opening row
        // first, so that the trial that ended is counted once only.
        for (std::uint16_t* table : memory_) {
            for (unsigned s = 0; s < TABLE_SIZE; ++s) {
                const bool new_trial = row_of(s) <= AFTER_COUNTED && s >= PAST_BLOCK;
                table[s] = static_cast<std::uint16_t>(new_trial ? state_of(r.opening, start_of(s)) : s);
            }
        }
        values_.fill(rules_, pos_, SIZE, nullptr);
    }

    // The position at i, 0 to SIZE - 1.
    int position(int i) const { return pos_[i]; }

    // The table of the first block; build() builds it.
    const std::uint16_t* first_table() const { return first_; }

    // The value of the sequence at the first block's first position.
    std::uint64_t base() const { return base_; }

    // Builds the tables of the two blocks that are not built yet.
    void build(trial_walk* t) {
        if (!first_built_) {
            k_.scan(rules_, pos_, scanned_, nullptr);
            k_.build_rows(rules_, scanned_, first_, 0, BLOCK, nullptr);
            first_built_ = true;
        }
        if (!second_built_) {
            walk* alongside = through_first(t);
            k_.scan(rules_, pos_ + BLOCK, scanned_, alongside);
            k_.build_rows(rules_, scanned_, second_, 0, BLOCK, alongside);
            second_built_ = true;
        }
    }

    // Moves the window one block on: its second block becomes its first, and the
    // source makes the positions after it. The positions kept move back to the
    // buffer's start only when the buffer has no room left after them.
    void slide(trial_walk* t) {
        if (static_cast<std::size_t>(pos_ - buffer_) + BLOCK + SIZE <= sizeof buffer_) {
            pos_ += BLOCK;
        } else {
            std::memmove(buffer_, pos_ + BLOCK - BEHIND, BEHIND + BLOCK + LOOKAHEAD);
            pos_ = buffer_ + BEHIND;
        }
        std::swap(first_, second_);
        first_built_ = second_built_;
        second_built_ = false;
        base_ += BLOCK;
        values_.fill(rules_, pos_ + BLOCK + LOOKAHEAD, BLOCK, through_first(t));
    }

private:
    // The walk of t for the kernels to step through the first block's table, if any.
    walk* through_first(trial_walk* t) const {
        walk* w = t != nullptr && first_built_ ? t->for_kernels(base_) : nullptr;
        if (w != nullptr) w->table = first_;
        return w;
    }

    const kernel_set& k_;
    const block_rules& rules_;
    Source& values_;
    // The window's positions and the BEHIND before them, with room for LATER blocks
    // more, so that the window slides that many blocks on between moves.
    static constexpr int LATER = 8;
    alignas(64) std::uint8_t buffer_[BEHIND + SIZE + LATER * BLOCK];
    std::uint8_t* pos_ = buffer_ + BEHIND;
    alignas(64) std::uint16_t memory_[2][TABLE_SIZE];
    alignas(64) block_scan scanned_;
    std::uint16_t* first_ = memory_[0];
    std::uint16_t* second_ = memory_[1];
    std::uint64_t base_;
    bool first_built_ = false;
    bool second_built_ = false;
};

// Draws the hand at the walk's state, one too long for the table, value by value with
// draw itself, and moves the walk to the hand that follows, unless the hand ended the
// stretch. The window slides on as far as the hand and the next one's start reach.
template <class Source>
void draw_long_hand(const game& g, const deck& master, block_window<Source>& window, trial_walk& t) {
    int start = start_of(t.state());
    const auto next_position = [&] {
        if (start == block_window<Source>::SIZE) {
            window.slide(nullptr);
            start -= BLOCK;
        }
        return window.position(start++);
    };
    const int keep = row_of(t.state());
    const after_hand a = after(g, draw(master, drawn_size(g, keep), next_position), keep);
    int n = a.next_size;
    if (n == TRIAL_ENDS) {
        if (t.count_trial(a.counted, window.base() + static_cast<std::uint64_t>(start))) return;
        n = g.opening;
    }
    while (start >= BLOCK) {
        window.slide(nullptr);
        start -= BLOCK;
    }
    t.move_to(state_of(n, start));
}

// The block engine: values to positions, positions to tables, a walk through the
// tables. The walk goes through the table of the window's first block while the
// kernels make the values of the next and build its table.
template <class Source>
stretch_count block_engine(const game& g, path ran, const kernel_set& k, const block_rules& rules, Source& values,
                           const stretch& s, progress* told) {
    trial_walk t(rules, s);
    if (t.empty()) return t.result(ran);
    const deck master = make_deck(g);
    block_window<Source> window(k, rules, values, s.from);
    // Progress goes by blocks, not trials, so that a game of very long trials reports too.
    constexpr int BLOCKS_PER_REPORT = (1 << 20) / BLOCK;
    int blocks = 0;
    for (;;) {
        window.build(&t);
        // The rest of the block, step by step.
        if (t.finish(window.first_table(), window.base())) return t.result(ran);
        if (t.state() < PAST_BLOCK) {
            draw_long_hand(g, master, window, t);
            if (t.done()) return t.result(ran);
            continue;
        }
        // The walk left the block: the window moves on, and the walk goes on through
        // the next table while the kernels make the values after it.
        t.move_to(t.state() - PAST_BLOCK);
        if (told != nullptr && ++blocks % BLOCKS_PER_REPORT == 0) told->report(t.ended());
        window.slide(&t);
    }
}

}  // namespace

const char* name_of(path p) { return info_of(p).name; }

bool can_run(path p, std::uint32_t features) {
    const path_info& i = info_of(p);
    const bool built = i.kernels != nullptr || p == path::plain;
    return built && (features & i.needs) == i.needs;
}

bool can_run(path p) { return can_run(p, processor_features()); }

path fastest_path(std::uint32_t features) {
    for (const path_info& i : PATHS) {
        if (can_run(i.id, features)) return i.id;
    }
    return path::plain;
}

path fastest_path() {
    static const path chosen = fastest_path(processor_features());
    return chosen;
}

namespace {

// The path that runs a game on the given one: itself, where its kernels build a
// table for the game, else the plain loop. The rules are prepared by the path's own
// list of tables.
path runner_of(path p, const game& g, block_rules& rules) {
    const kernel_set* k = info_of(p).kernels;
    return k != nullptr && prepare(g, rules, k->tables) && builds(*k, rules) ? p : path::plain;
}

}  // namespace

outcome count_good(path p, const game& g, std::uint32_t seed, int trials, progress* told) {
    assert(can_run(p) && "count_good is given a path this processor runs");
    block_rules rules;
    const path runner = runner_of(p, g, rules);
    if (runner == path::plain) return {run_trials(g, seed, trials, told), path::plain};
    const kernel_set& k = *info_of(runner).kernels;
    pcg_lanes values(seed, 0, k);
    return {block_engine(g, runner, k, rules, values, {0, NEVER, trials, NEVER}, told).good, runner};
}

outcome count_good(path p, const game& g, value_stream& values, int trials) {
    assert(can_run(p) && "count_good is given a path this processor runs");
    block_rules rules;
    const path runner = runner_of(p, g, rules);
    if (runner == path::plain) return {plain_loop(g, values, trials), path::plain};
    const kernel_set& k = *info_of(runner).kernels;
    any_stream source(values, k);
    return {block_engine(g, runner, k, rules, source, {0, NEVER, trials, NEVER}, nullptr).good, runner};
}

stretch_count count_stretch(path p, const game& g, std::uint32_t seed, const stretch& s, progress* told) {
    assert(can_run(p) && "count_stretch is given a path this processor runs");
    block_rules rules;
    const path runner = runner_of(p, g, rules);
    if (runner == path::plain) return plain_stretch(g, seed, s, told);
    const kernel_set& k = *info_of(runner).kernels;
    pcg_lanes values(seed, s.from, k);
    return block_engine(g, runner, k, rules, values, s, told);
}

}  // namespace engine
