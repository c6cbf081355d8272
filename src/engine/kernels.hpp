// The engine's kernels: the block-wide loops, compiled once for each instruction
// set (see CMakeLists.txt), each copy in a namespace of its own. This header holds
// plain data only, so that no inline code compiled for one instruction set can
// stand in for another's.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int BLOCK = 1024;     // hand starts that one table covers
inline constexpr int LOOKAHEAD = 64;   // values kept past the block: a table hand reads at most 10
inline constexpr int BEHIND = 16;      // readable bytes before the first position
inline constexpr int HAND_VALUES = 10; // values a table hand may span: 7 cards and 3 repeats
inline constexpr int LANES = 64;       // generator lanes; block sizes are multiples of it
inline constexpr int ROW = 2048;       // table entries per hand size; a power of two above BLOCK
inline constexpr int MAX_CARDS = 7;    // largest hand size the table holds

// A table entry: the walk's next state, ROW * size + start, with two flags. A next
// start at or past BLOCK leaves the block. The entry of a hand that the table
// cannot hold (too many repeats) is its own state with no flags, as are the entries
// past the block: the walk stays there, and its driver takes over.
inline constexpr std::uint16_t ENDS_TRIAL = 1U << 14;
inline constexpr std::uint16_t COUNTED = 1U << 15;
inline constexpr std::uint16_t STATE_MASK = ENDS_TRIAL - 1;

// What the kernels need to know of the deck and the rules, prepared once a run.
struct block_rules {
    std::uint8_t kind_bit[64];  // 1 << kind of the card at each position
    // By hand size n and the set of kinds a hand holds: the entry for a hand that
    // starts at 0 and takes 0 values; the kernels add the hand's end to it.
    std::uint16_t next[MAX_CARDS + 1][32];
    std::uint8_t next_high[MAX_CARDS + 1][64];  // the same, high bytes (the low bytes are 0)
    std::uint16_t size;   // the deck size, the modulus of every value
    std::uint16_t magic;  // value / size = (value * magic) >> (16 + shift), checked for every value
    std::uint16_t shift;
};

// What the table needs of each value of a block and the ten after it.
struct block_scan {
    alignas(64) std::uint8_t kind_bit[BLOCK + 64];  // 1 << kind of the value's position
    alignas(64) std::uint8_t repeat[BLOCK + 64];    // distance back to the nearest equal position, HAND_VALUES if none
};

// The generator's lanes: lane j holds the state j values ahead, and each lane
// steps LANES values at a time, so together they yield the serial sequence.
struct lanes {
    std::uint64_t state[LANES];
    std::uint64_t multiplier;  // the generator's multiplier to the power LANES
    std::uint64_t increment;   // the matching increment
};

// The kernels of one instruction set.
#define ENGINE_KERNELS(isa)                                                                             \
    namespace isa {                                                                                     \
    /* Writes the next count (a multiple of LANES) 15-bit values of the lanes' sequence. */             \
    void generate(lanes& g, std::uint16_t* values, int count);                                         \
    /* Reduces count values to deck positions: value % size. */                                         \
    void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count);   \
    /* Scans the positions pos[0] to pos[BLOCK + 63] for the table. */                                  \
    void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out);                          \
    /* Fills the table entries of every size for the hands starting at from to to - 1 (multiples of 64). */ \
    void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to);   \
    }

ENGINE_KERNELS(portable)
ENGINE_KERNELS(avx2)
ENGINE_KERNELS(avx512)

#undef ENGINE_KERNELS

}  // namespace engine
