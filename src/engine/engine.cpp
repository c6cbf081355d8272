#include "engine/engine.hpp"

#include <cstring>
#include <utility>

#include "engine/kernels.hpp"
#include "engine/rules.hpp"
#include "pcg32.hpp"
#include "simulation.hpp"

namespace engine {

namespace {

static_assert(MAX_CARDS == HAND_SIZE, "the table holds every hand size up to the opening hand");
static_assert(HAND_VALUES <= BEHIND && HAND_VALUES <= LOOKAHEAD, "a table hand's values lie in the buffer");
static_assert((BLOCK + LOOKAHEAD) % LANES == 0 && BLOCK % LANES == 0, "blocks are made whole lanes at a time");
static_assert(BLOCK < ROW && (ROW & (ROW - 1)) == 0 && (MAX_CARDS + 1) * ROW <= STATE_MASK + 1,
              "a state holds a hand size and a start below ROW");

struct kernel_set {
    void (*generate)(lanes&, std::uint16_t*, int);
    void (*positions)(const block_rules&, const std::uint16_t*, std::uint8_t*, int);
    void (*scan)(const block_rules&, const std::uint8_t*, block_scan&);
    void (*build_rows)(const block_rules&, const block_scan&, std::uint16_t*, int, int);
};

kernel_set kernels_for(path p) {
    switch (p) {
    case path::avx512: return {avx512::generate, avx512::positions, avx512::scan, avx512::build_rows};
    case path::avx2: return {avx2::generate, avx2::positions, avx2::scan, avx2::build_rows};
    case path::portable: break;
    }
    return {portable::generate, portable::positions, portable::scan, portable::build_rows};
}

// PCG32's sequence, made LANES values at a time by the kernels' generate.
class pcg_lanes : public value_stream {
public:
    pcg_lanes(std::uint32_t seed, void (*generate)(lanes&, std::uint16_t*, int)) : generate_(generate) {
        pcg32 serial(seed);
        g_.multiplier = 1;
        g_.increment = 0;
        for (int j = 0; j < LANES; ++j) {
            g_.state[j] = serial.state;
            serial.step();
            // Compose one more step into the lanes' step: s -> m s + c.
            g_.increment = g_.increment * pcg32::MULTIPLIER + pcg32::INCREMENT;
            g_.multiplier *= pcg32::MULTIPLIER;
        }
    }
    void fill(std::uint16_t* values, int count) override { generate_(g_, values, count); }

private:
    lanes g_{};
    void (*generate_)(lanes&, std::uint16_t*, int);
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

int plain_loop(value_stream& values, int trials) {
    value_reader next_value(values);
    const deck master = make_deck();
    int good = 0;
    for (int left = trials; left > 0; --left) {
        if (run_trial(master, next_value).good_size != 0) ++good;
    }
    return good;
}

// The walk through a table: one load a hand.
struct walker {
    unsigned state;  // hand size * ROW + start
    int good;
    int ended;

    void step(const std::uint16_t* table) {
        const unsigned entry = table[state];
        good += static_cast<int>(entry >> 15U);
        ended += static_cast<int>((entry >> 14U) & 1U);
        state = entry & STATE_MASK;
    }
};

// Walk steps run between two table chunks of the next block: the hands of a block
// (about 200 on average) fit in its 16 chunks, and what is left is walked after.
constexpr int STEPS_PER_CHUNK = 14;
constexpr int CHUNK = 64;

// The block engine: values to positions, positions to tables, a walk through the
// tables. The positions lie in a window of two blocks and a look-ahead; the walk
// goes through the table of the first block while the table of the second is built.
int block_engine(const kernel_set& k, value_stream& values, int trials) {
    const deck master = make_deck();
    block_rules rules;
    if (!prepare(master, rules)) return plain_loop(values, trials);
    if (trials <= 0) return 0;

    constexpr int WINDOW = 2 * BLOCK + LOOKAHEAD;
    constexpr int TABLE = (MAX_CARDS + 1) * ROW;
    alignas(64) std::uint8_t pos_buffer[BEHIND + WINDOW];
    alignas(64) std::uint16_t value_block[WINDOW];
    // Two tables. The rows of a table lie 4 KiB apart, so that its entries for one start
    // share a set of the level-1 cache; the second table lies half a row further on,
    // in the other half of the sets, so that building it does not evict the first.
    alignas(64) std::uint16_t table_memory[2 * TABLE + ROW / 2];
    std::uint16_t* const tables[2] = {table_memory, table_memory + TABLE + ROW / 2};
    alignas(64) block_scan scanned;
    std::uint8_t* const pos = pos_buffer + BEHIND;
    std::memset(pos_buffer, 0xFF, BEHIND);  // no position: equal to none
    // Past a block's starts every state leads to itself, so extra walk steps do nothing.
    for (std::uint16_t* table : tables) {
        for (int s = 0; s < TABLE; ++s) table[s] = static_cast<std::uint16_t>(s);
    }
    std::uint16_t* current = tables[0];  // the table of the window's first block
    std::uint16_t* following = tables[1];
    bool current_ready = false;
    bool following_ready = false;

    const auto fill = [&](int from, int count) {
        values.fill(value_block, count);
        k.positions(rules, value_block, pos + from, count);
    };
    // Moves the window one block on: its second block becomes its first.
    const auto slide = [&] {
        std::memmove(pos - BEHIND, pos + BLOCK - BEHIND, BEHIND + BLOCK + LOOKAHEAD);
        fill(BLOCK + LOOKAHEAD, BLOCK);
        std::swap(current, following);
        current_ready = following_ready;
        following_ready = false;
    };
    const auto build = [&](std::uint16_t* table, int block) {
        k.scan(rules, pos + block * BLOCK, scanned);
        k.build_rows(rules, scanned, table, 0, BLOCK);
    };

    fill(0, WINDOW);
    walker w{HAND_SIZE * ROW, 0, 0};
    for (;;) {
        if (!current_ready) {
            build(current, 0);
            current_ready = true;
        }
        if (!following_ready && trials - w.ended > BLOCK) {
            // Each step takes at least one value, so this block's walk cannot end more
            // than BLOCK trials: the steps need no check of the trial count.
            k.scan(rules, pos + BLOCK, scanned);
            for (int c = 0; c < BLOCK; c += CHUNK) {
                k.build_rows(rules, scanned, following, c, c + CHUNK);
                for (int s = 0; s < STEPS_PER_CHUNK; ++s) w.step(current);
            }
            following_ready = true;
        }
        // The rest of the block, one step at a time: each step checks the trial count,
        // and the walk stops where it stays, past the block or at a hand too long.
        for (;;) {
            const unsigned entry = current[w.state];
            if ((entry & STATE_MASK) == w.state) break;
            w.good += static_cast<int>(entry >> 15U);
            w.ended += static_cast<int>((entry >> 14U) & 1U);
            w.state = entry & STATE_MASK;
            if (w.ended == trials) return w.good;
        }

        if ((w.state & BLOCK) == 0) {
            // A hand with too many repeats for the table: draw it value by value.
            int start = static_cast<int>(w.state % ROW);
            const auto next_position = [&] {
                if (start == WINDOW) {
                    slide();
                    start -= BLOCK;
                }
                return static_cast<int>(pos[start++]);
            };
            const after_hand a = after(draw(master, static_cast<int>(w.state / ROW), next_position));
            int n = a.next_size;
            if (n == 0) {
                ++w.ended;
                w.good += a.counted ? 1 : 0;
                if (w.ended == trials) return w.good;
                n = HAND_SIZE;
            }
            while (start >= BLOCK) {
                slide();
                start -= BLOCK;
            }
            w.state = static_cast<unsigned>(n * ROW + start);
            continue;
        }
        while ((w.state % ROW) >= BLOCK) {
            slide();
            w.state -= BLOCK;
        }
    }
}

}  // namespace

const char* name_of(path p) {
    switch (p) {
    case path::avx512: return "avx512";
    case path::avx2: return "avx2";
    case path::portable: break;
    }
    return "portable";
}

bool can_run(path p) {
    switch (p) {
    case path::portable: return true;
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    case path::avx2: return __builtin_cpu_supports("avx2") != 0;
    case path::avx512:
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0;
#else
    case path::avx2:
    case path::avx512: return false;
#endif
    }
    return false;
}

path fastest_path() {
    static const path chosen = can_run(path::avx512) ? path::avx512 : can_run(path::avx2) ? path::avx2 : path::portable;
    return chosen;
}

int count_good(path p, std::uint32_t seed, int trials) {
    if (p == path::portable) return run_trials(seed, trials);
    const kernel_set k = kernels_for(p);
    pcg_lanes values(seed, k.generate);
    return block_engine(k, values, trials);
}

int count_good(path p, value_stream& values, int trials) {
    if (p == path::portable) return plain_loop(values, trials);
    return block_engine(kernels_for(p), values, trials);
}

}  // namespace engine
