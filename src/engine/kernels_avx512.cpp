// The engine's kernels for AVX-512 (F, BW, DQ, VL, VBMI), 64 bytes at a time.
// Written with intrinsics where the compiler does not vectorise the plain loops
// of kernels.cpp, which remain the reference these are tested against.
#include <immintrin.h>

// g++ 12 warns of "uninitialized" placeholders inside its own AVX-512 headers
// (GCC bug 105593); the warning says nothing of this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include "engine/kernels.hpp"

namespace engine::avx512 {

namespace {

// Byte indices that interleave the low and high bytes of the entries of starts 0 to
// 31 (first) and 32 to 63 (second) into 16-bit entries, for permutex2var.
struct interleave_table {
    alignas(64) std::uint8_t of[2][64];
    constexpr interleave_table() : of{} {
        for (int half = 0; half < 2; ++half) {
            for (int i = 0; i < 32; ++i) {
                of[half][2 * i] = static_cast<std::uint8_t>(32 * half + i);
                of[half][2 * i + 1] = static_cast<std::uint8_t>(64 + 32 * half + i);
            }
        }
    }
};
constexpr interleave_table interleave;

// For a hand's end x (0 to 127) past the first of 64 starts: x / TILE, its tile.
struct tile_table {
    alignas(64) std::uint8_t of[2][64];
    constexpr tile_table() : of{} {
        for (int x = 0; x < 128; ++x) of[x / 64][x % 64] = static_cast<std::uint8_t>(x / TILE);
    }
};
constexpr tile_table tiles;

int count_bits(std::uint32_t x) {
#if defined(_MSC_VER) && !defined(__clang__)
    return static_cast<int>(__popcnt(x));
#else
    return __builtin_popcount(x);
#endif
}

// The deck size and the multiply and shift of its quotient, block_rules' own.
struct size_divisor {
    __m512i magic;
    __m512i size;
    __m128i shift;
};

size_divisor size_divisor_of(const block_rules& r) {
    return {_mm512_set1_epi16(static_cast<short>(r.magic)), _mm512_set1_epi16(static_cast<short>(r.size)),
            _mm_cvtsi32_si128(r.shift)};
}

// The positions of 32 values in 16-bit lanes, as bytes: value % size, as in positions().
ENGINE_INLINE __m256i positions_of(__m512i value, const size_divisor& by) {
    const __m512i quotient = _mm512_srl_epi16(_mm512_mulhi_epu16(value, by.magic), by.shift);
    return _mm512_cvtepi16_epi8(_mm512_sub_epi16(value, _mm512_mullo_epi16(quotient, by.size)));
}

// The lanes' step, state * multiplier + increment.
struct lane_step {
    __m512i multiplier;
    __m512i increment;
};

// PCG32's values of the 16 lanes of two vectors of states, 0 to RAND_MAX_VALUE in
// 32-bit lanes: the top 15 bits of the XSH-RR output of each state before its step.
// The states step.
ENGINE_INLINE __m512i next_values(__m512i& first, __m512i& second, const lane_step& by) {
    // Picks the low (even) or high (odd) 32-bit halves of two vectors of 64-bit lanes.
    const __m512i low_halves = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i high_halves = _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    const __m512i old0 = first;
    const __m512i old1 = second;
    first = _mm512_add_epi64(_mm512_mullo_epi64(old0, by.multiplier), by.increment);
    second = _mm512_add_epi64(_mm512_mullo_epi64(old1, by.multiplier), by.increment);
    const __m512i x0 = _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(old0, 18), old0), 27);
    const __m512i x1 = _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(old1, 18), old1), 27);
    const __m512i xorshifted = _mm512_permutex2var_epi32(x0, low_halves, x1);
    const __m512i rot = _mm512_srli_epi32(_mm512_permutex2var_epi32(old0, high_halves, old1), 27);
    return _mm512_srli_epi32(_mm512_rorv_epi32(xorshifted, rot), 17);
}

// The low 16-bit halves of two vectors of 32-bit lanes, in order.
ENGINE_INLINE __m512i low_words(__m512i first, __m512i second) {
    alignas(64) static constexpr std::uint16_t low_words_of[32] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20,
                                                                  22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42,
                                                                  44, 46, 48, 50, 52, 54, 56, 58, 60, 62};
    return _mm512_permutex2var_epi16(first, _mm512_load_si512(low_words_of), second);
}

}  // namespace

void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w) {
    constexpr int VECTORS = LANES / 8;
    static_assert(LANES == 64 && VECTORS % 4 == 0, "walk steps for every 64 values, made 32 at a time");
    __m512i state[VECTORS];
    for (int v = 0; v < VECTORS; ++v) state[v] = _mm512_loadu_si512(g.state + 8 * v);
    const lane_step by{_mm512_set1_epi64(static_cast<long long>(g.multiplier)),
                       _mm512_set1_epi64(static_cast<long long>(g.increment))};
    const size_divisor size = size_divisor_of(r);
    walk mine = w != nullptr ? *w : walk{};
    for (int round = 0; round < count; round += LANES) {
        for (int s = 0; w != nullptr && s < GENERATE_STEPS; ++s) step(mine);
        // 32 values at a time, from four vectors of states.
        for (int v = 0; v < VECTORS; v += 4) {
            const __m512i first = next_values(state[v], state[v + 1], by);
            const __m512i second = next_values(state[v + 2], state[v + 3], by);
            const __m256i bytes = positions_of(low_words(first, second), size);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + round + 8 * v), bytes);
        }
    }
    for (int v = 0; v < VECTORS; ++v) _mm512_storeu_si512(g.state + 8 * v, state[v]);
    if (w != nullptr) *w = mine;
}

void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count) {
    const size_divisor size = size_divisor_of(r);
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + j), positions_of(_mm512_loadu_si512(values + j), size));
    }
    for (; j < count; ++j) {
        const auto quotient = static_cast<std::uint16_t>(((static_cast<std::uint32_t>(values[j]) * r.magic) >> 16U) >> r.shift);
        pos[j] = static_cast<std::uint8_t>(values[j] - quotient * r.size);
    }
}

void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out, walk* w) {
    walk mine = w != nullptr ? *w : walk{};
    const __m512i kind_of = _mm512_loadu_si512(r.kind_bit);
    for (int j = 0; j < BLOCK + LOOKAHEAD; j += 64) {
        for (int s = 0; w != nullptr && s < SCAN_STEPS; ++s) step(mine);
        const __m512i p = _mm512_loadu_si512(pos + j);
        _mm512_store_si512(out.kind_bit + j, _mm512_permutexvar_epi8(p, kind_of));
        // Before pos[0] lie BEHIND readable bytes; an equal value there is more than
        // j back, so no hand starting at 0 or later takes it for a repeat.
        __m512i back_to = _mm512_set1_epi8(HAND_VALUES);
        for (int back = HAND_VALUES - 1; back >= 1; --back) {
            const __mmask64 equal = _mm512_cmpeq_epi8_mask(p, _mm512_loadu_si512(pos + j - back));
            back_to = _mm512_mask_mov_epi8(back_to, equal, _mm512_set1_epi8(static_cast<char>(back)));
        }
        _mm512_store_si512(out.repeat + j, back_to);
    }
    if (w != nullptr) *w = mine;
}

namespace {

// Counts the trials a walk ended from the trail of states it entered, 32 at a time:
// the states in each row.
ENGINE_INLINE void count_trail(walk& w, const std::uint16_t* trail, int trailed) {
    static_assert(TILE == 32 && ROWS == 8, "a state's row is bits 5 to 7");
    for (int k = 0; k < trailed; k += 32) {
        const __mmask32 valid = trailed - k >= 32 ? ~__mmask32{0} : (__mmask32{1} << (trailed - k)) - 1;
        const __m512i states = _mm512_maskz_loadu_epi16(valid, trail + k);
        const __m512i rows = _mm512_and_si512(_mm512_srli_epi16(states, 5), _mm512_set1_epi16(ROWS - 1));
        for (int row = 0; row < ROWS; ++row) {
            if (w.row_counts[row] == 0) continue;  // all but the two rows that end trials: no compare
            const __mmask32 in_row = _mm512_mask_cmpeq_epi16_mask(valid, rows, _mm512_set1_epi16(static_cast<short>(row)));
            count_entered(w, row, static_cast<std::uint64_t>(count_bits(in_row)));
        }
    }
}

// The table loop's constants.
struct table_constants {
    __m512i lane;                     // byte i: i
    __m512i tile_of[2];               // tiles.of
    __m512i first_half, second_half;  // interleave.of
    __m512i one;
    __m512i too_long;                 // TOO_LONG, which looks up a hand's own row
    __m512i in_tile;                  // TILE - 1
};

table_constants table_constants_of() {
    return {_mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
                            41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
                            19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
            {_mm512_load_si512(tiles.of[0]), _mm512_load_si512(tiles.of[1])},
            _mm512_load_si512(interleave.of[0]),
            _mm512_load_si512(interleave.of[1]),
            _mm512_set1_epi8(1),
            _mm512_set1_epi8(TOO_LONG),
            _mm512_set1_epi8(TILE - 1)};
}

// The levels of the hands through a value of kind bit kind_t, new where is_new, as
// level_index (kernels.hpp) has them for COUNTS_TO_3: low holds each kind's low bit,
// high its high bit, and each new card of a kind counts its level on, 0 (neither) to
// 1 (low), 2 (high) and 3 (both), where it stays. Kind 4's high bit is set from the
// start, so that its level stays at 1 once reached, and it lands in bit 7 of the
// index, which the 128-entry lookup does not read. Returns the index.
ENGINE_INLINE __m512i next_levels(__m512i& low, __m512i& high, __m512i kind_t, __mmask64 is_new) {
    const __m512i bit = _mm512_maskz_mov_epi8(is_new, kind_t);
    const __m512i old_low = low;
    low = _mm512_ternarylogic_epi32(low, high, bit, 0xDA);        // low ^ (bit & ~(low & high))
    high = _mm512_ternarylogic_epi32(high, old_low, bit, 0xF8);  // high | (low & bit)
    return _mm512_or_si512(low, _mm512_slli_epi16(high, 4));
}

// Where the hands of each size n from 64 starts end.
struct hand_ends {
    __m512i taken[MAX_CARDS + 1];   // values a hand of n takes
    __m512i kinds[MAX_CARDS + 1];   // the index of a hand of n: its kinds, or its levels
    __mmask64 fits[MAX_CARDS + 1];  // at most REPEATS repeats in a hand of n
};

// The ends of the hands of every size from the 64 starts from c, value by value, with
// a walk step for each value.
// With LEVELS, the index of a hand is its levels of COUNTS_TO_3 (kernels.hpp),
// counted on by each new card (next_levels).
template <bool LEVELS, class StepOn>
ENGINE_INLINE void find_hand_ends(const block_scan& in, int c, const table_constants& k, hand_ends& h,
                                  const StepOn& step_on) {
    __m512i fresh = _mm512_setzero_si512();  // new cards among the values before t
    __m512i all = _mm512_setzero_si512();    // kinds of the values before t (held once or more)
    __m512i low = _mm512_setzero_si512();       // levels' low bits
    __m512i high = _mm512_set1_epi8(0x08);      // levels' high bits, kind 4's set
    static_assert(LOOKAHEAD >= 64, "the scan covers the 64 values after the block's last 64 starts");
    const __m512i kind_bits[2] = {_mm512_load_si512(in.kind_bit + c), _mm512_load_si512(in.kind_bit + c + 64)};
    const __m512i repeats[2] = {_mm512_load_si512(in.repeat + c), _mm512_load_si512(in.repeat + c + 64)};
    __m512i window = k.lane;  // byte i: i + t, an index into both vectors
    ENGINE_UNROLL
    for (int t = 0; t < HAND_VALUES; ++t) {
        step_on();
        // Value t of the hands from c to c + 63, out of the two aligned vectors from c:
        // one permute instead of a load across two cache lines, which would hold up
        // the walk's loads.
        if (t > 0) window = _mm512_add_epi8(window, k.one);
        const __m512i kind_t = t == 0 ? kind_bits[0] : _mm512_permutex2var_epi8(kind_bits[0], window, kind_bits[1]);
        const __m512i repeat_t = t == 0 ? repeats[0] : _mm512_permutex2var_epi8(repeats[0], window, repeats[1]);
        const __mmask64 is_new = _mm512_cmpgt_epu8_mask(repeat_t, _mm512_set1_epi8(static_cast<char>(t)));
        const __m512i upto_t = _mm512_or_si512(all, kind_t);
        const __m512i index_t = LEVELS ? next_levels(low, high, kind_t, is_new) : upto_t;
        const __m512i t_values = _mm512_set1_epi8(static_cast<char>(t + 1));
        ENGINE_UNROLL
        for (int n = 2; n <= MAX_CARDS; ++n) {
            if (t == n - 1) {
                // The first n values always belong to a hand of n.
                h.taken[n] = t_values;
                h.kinds[n] = index_t;
            } else if (t >= n && t < n + REPEATS) {
                // Value t belongs to the hand while fewer than n new cards came
                // before it, and then so do all the values before it. A later
                // value belongs to it only in a hand too long for the table.
                const __mmask64 within = _mm512_cmplt_epu8_mask(fresh, _mm512_set1_epi8(static_cast<char>(n)));
                h.taken[n] = _mm512_mask_mov_epi8(h.taken[n], within, t_values);
                h.kinds[n] = _mm512_mask_mov_epi8(h.kinds[n], within, index_t);
            }
        }
        all = upto_t;
        fresh = _mm512_mask_add_epi8(fresh, is_new, fresh, k.one);
        // n new cards in the first n + REPEATS values, or the hand is too long.
        const int n = t + 1 - REPEATS;
        if (n >= 2) h.fits[n] = _mm512_cmpge_epu8_mask(fresh, _mm512_set1_epi8(static_cast<char>(n)));
    }
}

// The entries of every row for the 64 starts from c, with the rest of the walk's
// steps among the hand sizes.
// DRAWN: the cards drawn for every row (the full rule's opening hand), or 0 for as
// many as the row keeps (the smaller rule).
template <bool LEVELS, int DRAWN, class StepOn>
ENGINE_INLINE void store_rows(const block_rules& r, const hand_ends& h, int c, const table_constants& k,
                              std::uint16_t* table, const StepOn& step_on) {
    const __m512i first_tile = _mm512_set1_epi8(static_cast<char>(c / TILE));
    const __m512i tile_low = _mm512_add_epi8(k.tile_of[0], first_tile);
    const __m512i tile_high = _mm512_add_epi8(k.tile_of[1], first_tile);
    ENGINE_UNROLL
    for (int row = 2; row <= MAX_CARDS; ++row) {
        if (row - 2 < ROWS_STEPS - HAND_VALUES) step_on();
        const int n = DRAWN != 0 ? DRAWN : row;
        // The next state of a hand ending x values past the chunk's start: its tile
        // in the high byte, the next row and x within its tile in the low byte. A
        // hand too long for the table leads to itself.
        static_assert(ROWS * TILE == 256 && 64 + HAND_VALUES <= 128,
                      "a state: its tile, then its row and place in the tile, a byte each; tiles.of covers "
                      "the hand's end");
        const __m512i end = _mm512_mask_add_epi8(k.lane, h.fits[n], k.lane, h.taken[n]);  // below 64 + HAND_VALUES
        __m512i next;
        if constexpr (LEVELS) {
            const __m512i looked = _mm512_permutex2var_epi8(_mm512_loadu_si512(r.next_row_times_tile[row]), h.kinds[n],
                                                            _mm512_loadu_si512(r.next_row_times_tile[row] + 64));
            next = _mm512_mask_blend_epi8(h.fits[n], _mm512_set1_epi8(static_cast<char>(row * TILE)), looked);
        } else {
            next = _mm512_permutexvar_epi8(_mm512_mask_blend_epi8(h.fits[n], k.too_long, h.kinds[n]),
                                           _mm512_loadu_si512(r.next_row_times_tile[row]));
        }
        const __m512i low = _mm512_ternarylogic_epi32(end, k.in_tile, next, 0xEA);  // (end & in_tile) | next
        const __m512i high = _mm512_permutex2var_epi8(tile_low, end, tile_high);
        const __m512i first = _mm512_permutex2var_epi8(low, k.first_half, high);
        const __m512i second = _mm512_permutex2var_epi8(low, k.second_half, high);
        const auto store_row = [&](int row_to_fill) {
            _mm512_storeu_si512(table + state_of(row_to_fill, c), first);
            _mm512_storeu_si512(table + state_of(row_to_fill, c + 32), second);
        };
        store_row(row);
        if (row == r.opening) {
            // The opening hand of a new trial, in the rows that say how the last one ended.
            store_row(AFTER_UNCOUNTED);
            store_row(AFTER_COUNTED);
        }
    }
}

// The table rows; with WALKING, also ROWS_STEPS steps of the walk w for every 64
// starts: one for each of their first ten values, the rest among the hand sizes.
template <bool WALKING, bool LEVELS, int DRAWN>
void build_rows_walking(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    static_assert(ROWS_STEPS >= HAND_VALUES && ROWS_STEPS <= HAND_VALUES + MAX_CARDS - 1,
                  "a walk step for each value and some of the hand sizes");
    walk mine = WALKING ? *w : walk{};
    // The states the walk enters, counted together at the end rather than one by one.
    alignas(64) std::uint16_t trail[ROWS_STEPS * BLOCK / 64 + 32];
    int trailed = 0;
    const auto step_on = [&] {
        if constexpr (WALKING) {
            mine.state = mine.table[mine.state];
            trail[trailed++] = static_cast<std::uint16_t>(mine.state);
        }
    };
    const table_constants k = table_constants_of();
    for (int c = from; c < to; c += 64) {
        hand_ends ends;
        find_hand_ends<LEVELS>(in, c, k, ends, step_on);
        store_rows<LEVELS, DRAWN>(r, ends, c, k, table, step_on);
    }
    if constexpr (WALKING) {
        count_trail(mine, trail, trailed);
        *w = mine;
    }
}

// The table's loop for each index and each number of cards drawn for every row.
using rows_builder = void (*)(const block_rules&, const block_scan&, std::uint16_t*, int, int, walk*);
template <bool WALKING, bool LEVELS>
constexpr rows_builder BUILDERS[] = {
    build_rows_walking<WALKING, LEVELS, 0>, nullptr, nullptr, build_rows_walking<WALKING, LEVELS, 3>,
    build_rows_walking<WALKING, LEVELS, 4>, build_rows_walking<WALKING, LEVELS, 5>,
    build_rows_walking<WALKING, LEVELS, 6>, build_rows_walking<WALKING, LEVELS, 7>};
static_assert(MAX_CARDS == 7, "a table loop for each opening hand, 3 to 7 cards");

}  // namespace

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    // Levels are those of COUNTS_TO_3 (paths.hpp: these kernels reach no further).
    const int drawn = r.drawn_every_row;
    (r.index != table_index::kind_set ? (w != nullptr ? BUILDERS<true, true> : BUILDERS<false, true>)
              : (w != nullptr ? BUILDERS<true, false> : BUILDERS<false, false>))[drawn](r, in, table, from, to, w);
}

}  // namespace engine::avx512
