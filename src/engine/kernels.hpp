// The engine's kernels: the block-wide loops, compiled once for each instruction
// set (see CMakeLists.txt), each copy in a namespace of its own. This header holds
// plain data and static functions, so that no inline code compiled for one
// instruction set can stand in for another's.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int BLOCK = 512;      // hand starts that one table covers
inline constexpr int LOOKAHEAD = 64;   // values kept past the block: a table hand reads at most 10, the AVX-512 table 64
inline constexpr int BEHIND = 16;      // readable bytes before the first position
inline constexpr int LANES = 64;       // generator lanes; block sizes are multiples of it
inline constexpr int MAX_CARDS = 7;    // largest hand size the table holds
inline constexpr int REPEATS = 3;      // repeated positions a table hand may hold
inline constexpr int HAND_VALUES = MAX_CARDS + REPEATS;  // values a table hand may span
static_assert(LOOKAHEAD % 64 == 0, "the kernels scan a block and its look-ahead in whole vectors");

// A state of the walk: a row and the start of a hand. Rows 2 to MAX_CARDS hold hands
// of that size; rows 0 and 1 hold the opening hand of a new trial, like row
// MAX_CARDS, and say how the last trial ended, so that the walk counts trials from
// the rows it enters: 1 after a good hand, 0 after a trial that ended uncounted.
inline constexpr int AFTER_UNCOUNTED = 0;
inline constexpr int AFTER_COUNTED = 1;
inline constexpr int ROWS = MAX_CARDS + 1;
static_assert(AFTER_UNCOUNTED + 1 == AFTER_COUNTED, "the kernels fill the two rows in one loop");

// The table lies in tiles of TILE starts, every row of a tile in one 64-byte line,
// so that the entries of a block fill the level-1 cache evenly.
inline constexpr int TILE = 32;
static inline constexpr unsigned state_of(int row, int start) {
    return static_cast<unsigned>((start / TILE) * ROWS * TILE + row * TILE + start % TILE);
}
static inline constexpr int row_of(unsigned state) { return static_cast<int>(state / TILE % ROWS); }
static inline constexpr int start_of(unsigned state) {
    return static_cast<int>(state / (ROWS * TILE) * TILE + state % TILE);
}
// States at or above PAST_BLOCK start past the block; the table holds starts up to
// BLOCK + TILE - 1, enough for any hand that starts in the block.
inline constexpr unsigned PAST_BLOCK = state_of(0, BLOCK);
inline constexpr int TABLE_SIZE = static_cast<int>(state_of(0, BLOCK + TILE));
static_assert(BLOCK % 64 == 0 && BLOCK - 1 + HAND_VALUES < BLOCK + TILE && TABLE_SIZE <= 65536,
              "16-bit states, whole tiles");

// A table entry is the walk's next state. The entry of a hand that the table cannot
// hold (too many repeats) is its own state, as are the entries past the block: the
// walk stays there, and its driver takes over.

// What the kernels need to know of the deck and the rules, prepared once a run.
// Kind 0 plays no part in the rules (prepare checks that it does not), and kinds 1
// to 4 are bits 0 to 3 of a position's kind bit. A table looks a hand up by one of
// these indices, whichever decides the game (prepare tries them in turn):
//   its kind set    the kinds it holds, 4 bits: KIND_SETS entries;
//   its levels      for each kind, how many of the counts of it that the game asks
//                   about it reaches, in bits of the kind's own: LEVEL_SETS entries
//                   (KIND_SETS for small codes, which take 4 bits at most).
// A hand's levels come from the kinds it holds once or more, twice or more, and so
// on, each of which flips some of the bits of the kinds that reach it, as the
// level_code says, so that a kind's bits spell its level. Most games need the counts
// 1, 2 and 3 (COUNTS_TO_3): for kinds 1 to 3 a level of 2 bits, the low one bit t - 1
// for kind t and the high one bit t + 3, and for kind 4 whether it reaches one, bit
// 3. A kind of counts a < b < c is at level 0 below a, 1 from a (a flips its low
// bit), 2 from b (b flips both) and 3 from c (c flips the low bit again). The
// kernels work these levels out in fewer operations than any other code's. A game's
// own codes give each kind as many bits as its levels need: 1 for one count, 2 for
// two or three, 3 for four to seven, and 7 in all. Under the smaller rule every row
// has the same code; under the full rule, where every row reads the same hand, each
// row may have a code of its own.
//   its kind counts how many cards of each kind it holds, 3 bits a kind, 12 bits:
//                   KIND_COUNTS entries, looked up lane by lane; the last resort, for
//                   games whose levels take more than 7 bits. They decide every game
//                   kinds 1 to 4 decide.
inline constexpr int KIND_SETS = 16;
inline constexpr int LEVEL_SETS = 128;
inline constexpr int KIND_COUNTS = 1 << 12;  // kinds 1 and 2 in the low 6 bits (kind 1 the lowest 3), 3 and 4 in the high 6
inline constexpr int TOO_LONG = KIND_SETS;
inline constexpr int COUNTED = MAX_CARDS;  // counts a level code reaches: 1 to 7
inline constexpr int LEVEL_KINDS = 4;      // kinds 1 to 4
struct level_code {
    // For count k + 1: the bits of the index it flips for each kind that reaches it.
    std::uint8_t flips[COUNTED];
};
struct level_bits {
    std::uint8_t of[LEVEL_KINDS];  // for kinds 1 to 4, the bits of the index that hold its level
};
inline constexpr level_code COUNTS_TO_3{{0x0F, 0x77, 0x07, 0x00, 0x00, 0x00, 0x00}};
inline constexpr level_bits COUNTS_TO_3_BITS{{0x11, 0x22, 0x44, 0x88}};  // no count flips kind 4's bit 7
// The index of a hand that holds the kinds of reached[k] (bit t - 1 for kind t) k + 1
// times or more.
static inline constexpr unsigned level_index(const unsigned (&reached)[COUNTED], const level_code& code,
                                             const level_bits& bits) {
    unsigned index = 0;
    for (int k = 0; k < COUNTED; ++k) {
        unsigned of_kinds = 0;
        for (int t = 0; t < LEVEL_KINDS; ++t) of_kinds |= (reached[k] >> t & 1U) != 0 ? bits.of[t] : 0U;
        index ^= of_kinds & code.flips[k];
    }
    return index & 0x7FU;
}
// Which index a table looks its hands up by.
enum class table_index {
    kind_set,     // the kinds a hand holds
    small_codes,  // its levels of the game's own codes, in 4 bits, of counts 1 to 3: KIND_SETS entries
    counts_to_3,  // its levels of COUNTS_TO_3, in every row
    own_codes,    // its levels of the game's own codes (each position's kind bits its kind's level bits)
    kind_counts,  // how many cards of kinds 1 to 4 it holds
};
// The index of a hand by its kind counts: the cards of kinds 1 to 4 it holds, 0 to MAX_CARDS each.
static inline constexpr unsigned kind_counts_index(unsigned kind_1, unsigned kind_2, unsigned kind_3, unsigned kind_4) {
    return kind_1 | kind_2 << 3U | kind_3 << 6U | kind_4 << 9U;
}
static_assert(MAX_CARDS < 8 && kind_counts_index(7, 7, 7, 7) < KIND_COUNTS, "3 bits a kind count");
// Where the entries of row 2 to MAX_CARDS of a table by kind counts begin.
static inline constexpr int counts_row_at(int row) { return (row - 2) * KIND_COUNTS; }
struct block_rules {
    // The bit of the kind of the card at each position, 0 for kind 0; for a table by
    // the game's own codes, the kind's level bits, so that the kinds a hand holds k
    // times carry the bits of their levels, for the code's flips to pick from.
    std::uint8_t kind_bit[64];
    // By row (the cards kept of a hand) and the hand's index: the row of the hand that
    // follows, times TILE, its place in a tile. For kind sets, at TOO_LONG, the row itself,
    // where a hand too long for the table leads.
    std::uint8_t next_row_times_tile[ROWS][LEVEL_SETS];
    // The same for a table by kind counts, rows 2 to MAX_CARDS: counts_row_at(row) +
    // index, and 3 bytes more, so that a kernel may read the 4 bytes from any entry.
    std::uint8_t next_row_by_counts[(MAX_CARDS - 1) * KIND_COUNTS + 3];
    std::uint64_t row_counts[ROWS];  // added to a walk's counts on entering each row
    std::uint8_t drawn_every_row;    // the cards every row's hand draws: the opening hand under the
                                     // full rule; 0 where each row's hand draws the row (smaller)
    table_index index;               // how hands are looked up
    level_code code[ROWS];           // by row, the levels' code, for a table by levels
    level_bits bits;                 // the bits of each kind's level, for a table by levels
    std::uint16_t size;              // the deck size, the modulus of every value
    std::uint16_t magic;             // value / size = (value * magic) >> (16 + shift), checked for every value
    std::uint16_t shift;
    std::uint8_t opening;            // the opening hand's size: rows 0 and 1 copy its row
};

// What the table needs of each value of a block and the ten after it.
struct block_scan {
    alignas(64) std::uint8_t kind_bit[BLOCK + LOOKAHEAD];  // block_rules::kind_bit of the value's position
    alignas(64) std::uint8_t repeat[BLOCK + LOOKAHEAD];    // distance back to the nearest equal position, HAND_VALUES if none
};

// The generator's lanes: lane j holds the state j values ahead, and each lane
// steps LANES values at a time, so together they yield the serial sequence.
struct lanes {
    std::uint64_t state[LANES];
    std::uint64_t multiplier;  // the generator's multiplier to the power LANES
    std::uint64_t increment;   // the matching increment
};

// A walk through a table: one load a hand, and the counts of the trials it ended.
// The kernels step a walk given to them between their own loads and stores, so that
// its loads, each waiting on the one before, run in the shadow of their work.
struct walk {
    const std::uint16_t* table;
    const std::uint64_t* row_counts;  // block_rules::row_counts
    unsigned state;
    std::uint64_t counts;  // trials ended in the low 32 bits, good ones in the high 32
};
inline constexpr std::uint64_t ENDED = 1;
inline constexpr std::uint64_t GOOD = std::uint64_t{1} << 32U;

// Walk steps the kernels take for every 64 positions made, positions scanned or starts.
inline constexpr int GENERATE_STEPS = 1;
inline constexpr int SCAN_STEPS = 1;
inline constexpr int ROWS_STEPS = 12;

// Counts the trials a walk ended by entering `entered` states of a row, as row_counts
// says. Every count of a walk goes through here: each step's, the AVX-512 table's,
// which counts the states its walk entered a row at a time at its end, and that of a
// trial the driver ends off the table.
static inline void count_entered(walk& w, int row, std::uint64_t entered) { w.counts += w.row_counts[row] * entered; }

// One step of a walk: the next state, and the trial it ended, if any.
static inline void step(walk& w) {
    w.state = w.table[w.state];
    count_entered(w, row_of(w.state), 1);
}

// Unrolls the loop that follows in full: the kernels keep one vector register per
// hand size and value, which only an unrolled loop can name.
#if defined(__clang__)
#define ENGINE_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define ENGINE_UNROLL _Pragma("GCC unroll 16")
#else
#define ENGINE_UNROLL
#endif

// The kernels' helpers work on vectors in registers: inlined, always, so that their
// phases cost nothing over one long function.
#if defined(_MSC_VER) && !defined(__clang__)
#define ENGINE_INLINE __forceinline
#else
#define ENGINE_INLINE inline __attribute__((always_inline))
#endif

// The kernels of one instruction set.
#define ENGINE_KERNELS(isa)                                                                             \
    namespace isa {                                                                                     \
    /* Writes the positions of the next count (a multiple of LANES) 15-bit values of the lanes' */      \
    /* sequence: each value % size. */                                                                 \
    void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w);               \
    /* Reduces count values to deck positions: value % size. */                                         \
    void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count);   \
    /* Scans the positions pos[0] to pos[BLOCK + LOOKAHEAD - 1] for the table. */                      \
    void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out, walk* w);                 \
    /* Fills the table entries of every row for the hands starting at from to to - 1, where      */   \
    /* 0 <= from < to <= BLOCK, multiples of 64. Each kernel steps the walk w, when given, as     */   \
    /* often as its _STEPS constant says.                                                         */   \
    void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, \
                    walk* w);                                                                           \
    }

// The kernel sets a build holds (CMakeLists.txt defines ENGINE_HAS_ for each): the
// reference everywhere, and those of the processor family built for.
ENGINE_KERNELS(reference)
ENGINE_KERNELS(avx2)
ENGINE_KERNELS(avx512)
ENGINE_KERNELS(neon)
ENGINE_KERNELS(wasm128)

#undef ENGINE_KERNELS

// The tables a kernel set builds, in the order it prefers them: the engine prepares
// a game's rules by the first of them that decides the game (prepare, rules.hpp).
inline constexpr int TABLE_INDICES = 5;
struct table_order {
    table_index first[TABLE_INDICES];
    int count;
    constexpr bool holds(table_index index) const {
        for (int i = 0; i < count; ++i) {
            if (first[i] == index) return true;
        }
        return false;
    }
};

// The orders the kernel sets prefer, where kind sets do not decide a game: COUNTS_TO_3
// first, whose index costs the fewest operations, where a lookup of 128 entries costs
// a few (AVX-512's byte permute one, NEON's two tables of four registers about five:
// an estimate, unmeasured); else a game's small codes, looked up among 16 with one
// shuffle, when they decide it (docs/engine.md); a game's own codes next, kind
// counts last, their table 32 times as large and each lookup a load of its own.
inline constexpr table_order COUNTS_TO_3_FIRST{
    {table_index::kind_set, table_index::counts_to_3, table_index::own_codes, table_index::kind_counts, table_index::small_codes},
    5};
inline constexpr table_order SMALL_CODES_FIRST{
    {table_index::kind_set, table_index::small_codes, table_index::counts_to_3, table_index::own_codes, table_index::kind_counts},
    5};

// An order cut after its first n tables: a set that builds those alone.
constexpr table_order first_of(const table_order& order, int n) {
    table_order out = order;
    out.count = n;
    return out;
}

// The kernels of one instruction set, as the engine calls them.
struct kernel_set {
    void (*generate)(lanes&, const block_rules&, std::uint8_t*, int, walk*);
    void (*positions)(const block_rules&, const std::uint16_t*, std::uint8_t*, int);
    void (*scan)(const block_rules&, const std::uint8_t*, block_scan&, walk*);
    void (*build_rows)(const block_rules&, const block_scan&, std::uint16_t*, int, int, walk*);
    table_order tables;  // the tables it builds, in the order it prefers them
    bool full_rule;      // those tables under the full rule too, not the smaller one only
};

// True when the kernels build the table of rules prepared for a game.
static inline bool builds(const kernel_set& k, const block_rules& r) {
    return k.tables.holds(r.index) && (r.drawn_every_row == 0 || k.full_rule);
}

}  // namespace engine
