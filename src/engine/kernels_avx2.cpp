// The engine's kernels for AVX2, 32 bytes at a time. Written with intrinsics
// where the compiler does not vectorise the plain loops of kernels.cpp, which
// remain the reference these are tested against.
#include <immintrin.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/kernels.hpp"

namespace engine::avx2 {

namespace {

// The states of 8 lanes as their low and high 32-bit words, each in lane order:
// AVX2 multiplies 32-bit words, and the output step reads the high words most.
struct state_words {
    __m256i low;
    __m256i high;
};

// Lanes state[0] to state[7], as words.
ENGINE_INLINE state_words load_words(const std::uint64_t* state) {
    const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state)));
    const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + 4)));
    // Lanes 0, 1, 4, 5 | 2, 3, 6, 7, then in order.
    return {_mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8),
            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8)};
}

// Stores 8 lanes' words back as their states, state[0] to state[7].
ENGINE_INLINE void store_words(state_words s, std::uint64_t* state) {
    const __m256i lo = _mm256_permute4x64_epi64(s.low, 0xD8);
    const __m256i hi = _mm256_permute4x64_epi64(s.high, 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state), _mm256_unpacklo_epi32(lo, hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + 4), _mm256_unpackhi_epi32(lo, hi));
}

// PCG32's value of 8 states, 0 to RAND_MAX_VALUE in 32-bit lanes: the top 15 bits of
// the XSH-RR output, bits 27 to 58 of state ^ (state >> 18) rotated right by bits 59
// to 63.
ENGINE_INLINE __m256i value_of(state_words s) {
    const __m256i xorshifted = _mm256_xor_si256(
        _mm256_or_si256(_mm256_srli_epi32(s.low, 27), _mm256_slli_epi32(s.high, 5)), _mm256_srli_epi32(s.high, 13));
    const __m256i rot = _mm256_srli_epi32(s.high, 27);
    const __m256i rotated = _mm256_or_si256(_mm256_srlv_epi32(xorshifted, rot),
                                            _mm256_sllv_epi32(xorshifted, _mm256_sub_epi32(_mm256_set1_epi32(32), rot)));
    return _mm256_srli_epi32(rotated, 17);
}

// The lanes' step, state * multiplier + increment: the multiplier as 32-bit words,
// the increment whole.
struct lane_step {
    __m256i multiplier_low;
    __m256i multiplier_high;
    __m256i increment;
};

// 8 states one step on, from 32-bit products: the increment added to the 64-bit
// products of the low words carries.
ENGINE_INLINE state_words stepped(state_words s, const lane_step& by) {
    const __m256i even = _mm256_add_epi64(_mm256_mul_epu32(s.low, by.multiplier_low), by.increment);
    const __m256i odd =
        _mm256_add_epi64(_mm256_mul_epu32(_mm256_shuffle_epi32(s.low, 0xF5), by.multiplier_low), by.increment);
    const __m256i cross =
        _mm256_add_epi32(_mm256_mullo_epi32(s.low, by.multiplier_high), _mm256_mullo_epi32(s.high, by.multiplier_low));
    return {_mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA),
            _mm256_add_epi32(_mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA), cross)};
}

// The deck size and the multiply and shift of its quotient, block_rules' own.
struct size_divisor {
    __m256i magic;
    __m256i size;
    __m128i shift;
};

size_divisor size_divisor_of(const block_rules& r) {
    return {_mm256_set1_epi16(static_cast<short>(r.magic)), _mm256_set1_epi16(static_cast<short>(r.size)),
            _mm_cvtsi32_si128(r.shift)};
}

// The positions of 16 values in 16-bit lanes: value % size, as in positions().
ENGINE_INLINE __m256i position_of(__m256i value, const size_divisor& by) {
    const __m256i quotient = _mm256_srl_epi16(_mm256_mulhi_epu16(value, by.magic), by.shift);
    return _mm256_sub_epi16(value, _mm256_mullo_epi16(quotient, by.size));
}

// The positions of the next values of 32 lanes, in lane order, and the lanes stepped.
ENGINE_INLINE __m256i next_positions(state_words (&lanes)[4], const lane_step& by, const size_divisor& size) {
    __m256i positions16[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i first = value_of(lanes[2 * h]);
        lanes[2 * h] = stepped(lanes[2 * h], by);
        const __m256i second = value_of(lanes[2 * h + 1]);
        lanes[2 * h + 1] = stepped(lanes[2 * h + 1], by);
        positions16[h] = position_of(_mm256_packus_epi32(first, second), size);
    }
    // Bytes by 4 lanes: 0-3 of each of the 4 vectors, then 4-7 of each.
    const __m256i bytes = _mm256_packus_epi16(positions16[0], positions16[1]);
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

}  // namespace

void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w) {
    static_assert(LANES == 64, "walk steps for every 64 values");
    walk mine = w != nullptr ? *w : walk{};
    const lane_step by{_mm256_set1_epi32(static_cast<int>(g.multiplier & 0xFFFFFFFFU)),
                       _mm256_set1_epi32(static_cast<int>(g.multiplier >> 32U)),
                       _mm256_set1_epi64x(static_cast<long long>(g.increment))};
    const size_divisor size = size_divisor_of(r);
    // The lanes in two groups of 32, each through every round in turn, so that the
    // states of a group stay in registers.
    constexpr int GROUP = 32;
    for (int first = 0; first < LANES; first += GROUP) {
        state_words group[GROUP / 8];
        for (int v = 0; v < GROUP / 8; ++v) group[v] = load_words(g.state + first + 8 * v);
        for (int round = 0; round < count; round += LANES) {
            // The walk's steps go with the first group.
            for (int s = 0; w != nullptr && first == 0 && s < GENERATE_STEPS; ++s) step(mine);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + round + first), next_positions(group, by, size));
        }
        for (int v = 0; v < GROUP / 8; ++v) store_words(group[v], g.state + first + 8 * v);
    }
    if (w != nullptr) *w = mine;
}

void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count) {
    const size_divisor size = size_divisor_of(r);
    int j = 0;
    for (; j + 32 <= count; j += 32) {
        __m256i p[2];
        for (int h = 0; h < 2; ++h) {
            p[h] = position_of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + j + 16 * h)), size);
        }
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(p[0], p[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + j), packed);
    }
    for (; j < count; ++j) {
        const auto quotient = static_cast<std::uint16_t>(((static_cast<std::uint32_t>(values[j]) * r.magic) >> 16U) >> r.shift);
        pos[j] = static_cast<std::uint8_t>(values[j] - quotient * r.size);
    }
}

void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out, walk* w) {
    walk mine = w != nullptr ? *w : walk{};
    // The kind bits of positions 0 to 63 in four 16-byte tables, each after the first
    // XOR the one before: the shuffle of a table yields zero for positions below it
    // (bit 7 set once its first position is subtracted), so that the XOR of the four
    // lookups leaves the table a position lies in.
    __m256i kind_of[4];
    __m128i before = _mm_setzero_si128();
    for (int q = 0; q < 4; ++q) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.kind_bit + 16 * q));
        kind_of[q] = _mm256_broadcastsi128_si256(_mm_xor_si128(bits, before));
        before = bits;
    }
    for (int j = 0; j < BLOCK + LOOKAHEAD; j += 32) {
        // SCAN_STEPS for every 64 positions, shared between their two halves.
        const int steps = j % 64 == 0 ? (SCAN_STEPS + 1) / 2 : SCAN_STEPS / 2;
        for (int s = 0; w != nullptr && s < steps; ++s) step(mine);
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pos + j));
        const __m256i bit = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(kind_of[0], p),
                             _mm256_shuffle_epi8(kind_of[1], _mm256_sub_epi8(p, _mm256_set1_epi8(16)))),
            _mm256_xor_si256(_mm256_shuffle_epi8(kind_of[2], _mm256_sub_epi8(p, _mm256_set1_epi8(32))),
                             _mm256_shuffle_epi8(kind_of[3], _mm256_sub_epi8(p, _mm256_set1_epi8(48)))));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.kind_bit + j), bit);
        // Before pos[0] lie BEHIND readable bytes; an equal value there is more than
        // j back, so no hand starting at 0 or later takes it for a repeat.
        __m256i back_to = _mm256_set1_epi8(HAND_VALUES);
        for (int back = HAND_VALUES - 1; back >= 1; --back) {
            const __m256i earlier = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pos + j - back));
            back_to = _mm256_blendv_epi8(back_to, _mm256_set1_epi8(static_cast<char>(back)), _mm256_cmpeq_epi8(p, earlier));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.repeat + j), back_to);
    }
    if (w != nullptr) *w = mine;
}

namespace {

// Byte b of the vector: b + offset.
__m256i lanes_plus(int offset) {
    alignas(32) std::uint8_t bytes[32];
    for (int b = 0; b < 32; ++b) bytes[b] = static_cast<std::uint8_t>(b + offset);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// What the rows of a table need for 32 starts: for each value t of their hands, the
// index of the hand up to it and the new cards before it.
struct chunk {
    __m256i upto[HAND_VALUES];       // the index of values 0 to t: their kinds, or their small codes' levels
    __m256i fresh[HAND_VALUES + 1];  // the new cards among values 0 to t - 1
    __m256i held[3];                 // small codes: the kinds held once or more, twice or more, three times or more
    __m256i held_upto[HAND_VALUES][3];  // small codes under the full rule: held, through value t
};

// The counts a table's index follows: the kinds held once or more (kind sets), and
// for small codes twice or more and, where a code has a count of 3, three times or more.
inline constexpr int KIND_SET_COUNTS = 1;
int counts_of(const block_rules& r) {
    if (r.index != table_index::small_codes) return KIND_SET_COUNTS;
    for (int row = 2; row <= MAX_CARDS; ++row) {
        if (r.code[row].flips[2] != 0) return 3;
    }
    return 2;
}

// A small code's flips for counts 1, 2 and 3 (kernels.hpp), in every byte.
struct small_code {
    __m256i flips[3];
};

small_code small_code_of(const block_rules& r, int row) {
    return {{_mm256_set1_epi8(static_cast<char>(r.code[row].flips[0])),
             _mm256_set1_epi8(static_cast<char>(r.code[row].flips[1])),
             _mm256_set1_epi8(static_cast<char>(r.code[row].flips[2]))}};
}

// The levels of a small code of the kinds held once, twice and, with COUNTS 3, three
// times or more.
template <int COUNTS>
ENGINE_INLINE __m256i levels_of(const __m256i (&held)[3], const small_code& code) {
    const __m256i twice = _mm256_xor_si256(_mm256_and_si256(held[0], code.flips[0]), _mm256_and_si256(held[1], code.flips[1]));
    return COUNTS == 3 ? _mm256_xor_si256(twice, _mm256_and_si256(held[2], code.flips[2])) : twice;
}

// Value T of the hands from 32 starts from c: their index up to it, and the new cards
// up to it. With COUNTS above 1, the index is the levels of the game's small code
// (kernels.hpp): a new card's kind bits, its kind's level bits, count it on in the
// kinds held once, twice and, with COUNTS 3, three times, and each count flips the
// bits its code says. The kinds held through each value are kept for the full rule,
// whose rows have codes of their own; the smaller rule's loop leaves them unread.
template <int T, int COUNTS>
ENGINE_INLINE void add_value(const block_scan& in, int c, const small_code& code, chunk& ch) {
    const __m256i kind = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.kind_bit + c + T));
    // Value T is a new card unless the same position came at most T back.
    const __m256i back_to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.repeat + c + T));
    const __m256i is_new = _mm256_cmpgt_epi8(back_to, _mm256_set1_epi8(static_cast<char>(T)));
    ch.fresh[T + 1] = _mm256_sub_epi8(ch.fresh[T], is_new);  // is_new is -1 where the card is new
    if constexpr (COUNTS > KIND_SET_COUNTS) {
        auto& [once, twice, thrice] = ch.held;
        if constexpr (T == 0) {
            once = kind;  // the first card is new
            twice = thrice = _mm256_setzero_si256();
        } else {
            const __m256i bit = _mm256_and_si256(kind, is_new);
            if constexpr (COUNTS == 3) thrice = _mm256_or_si256(thrice, _mm256_and_si256(twice, bit));
            twice = _mm256_or_si256(twice, _mm256_and_si256(once, bit));
            once = _mm256_or_si256(once, bit);
        }
        for (int k = 0; k < 3; ++k) ch.held_upto[T][k] = ch.held[k];
        ch.upto[T] = levels_of<COUNTS>(ch.held, code);
    } else if constexpr (T == 0) {
        ch.upto[T] = kind;
    } else {
        ch.upto[T] = _mm256_or_si256(ch.upto[T - 1], kind);
    }
}

// The constants of one row.
struct row_tables {
    __m256i next_row;  // next_row_times_tile[row], in both halves
    __m256i own_row;   // the row itself, where a hand too long for the table leads
};

row_tables row_tables_of(const block_rules& r, int row) {
    return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.next_row_times_tile[row]))),
            _mm256_set1_epi8(static_cast<char>(row * TILE))};
}

// Byte b: b + n + REPEATS, the end of a hand of n cards from b with REPEATS repeats.
__m256i lanes_plus_longest(int n) { return lanes_plus(n + REPEATS); }

// Where the hands of N cards from 32 starts end. The first N values always belong to
// a hand of N; value N + k belongs to it too while fewer than N new cards came before
// it, and then so do all the values before it. A hand with more than REPEATS repeats
// is too long for the table, and leads to itself.
struct hand_end {
    __m256i out[REPEATS];  // all ones where value N + k does not belong to the hand: N new cards came before it
    __m256i fits;          // all ones where the hand is not too long
    __m256i end;           // the start of the next hand, lane + the values the hand takes; the lane itself if too long
};

template <int N>
ENGINE_INLINE hand_end hand_end_of(const chunk& in, __m256i lane_plus_longest, __m256i lane) {
    static_assert(N >= 2 && N + REPEATS <= HAND_VALUES && REPEATS == 3, "three repeats at most");
    const __m256i enough = _mm256_set1_epi8(static_cast<char>(N - 1));
    hand_end e{};
    for (int k = 0; k < REPEATS; ++k) e.out[k] = _mm256_cmpgt_epi8(in.fresh[N + k], enough);
    e.fits = _mm256_cmpgt_epi8(in.fresh[N + REPEATS], enough);
    // N + REPEATS values on, one fewer for each of values N to N + 2 that does not
    // belong to the hand.
    const __m256i longest_end = _mm256_add_epi8(_mm256_add_epi8(lane_plus_longest, e.out[0]), _mm256_add_epi8(e.out[1], e.out[2]));
    e.end = _mm256_blendv_epi8(lane, longest_end, e.fits);
    return e;
}

// Of vectors by value, v(t) for t = N - 1 to N + 2, that of each hand's last value.
template <int N, class By_value>
ENGINE_INLINE __m256i at_last_value(const hand_end& e, By_value v) {
    __m256i last = _mm256_blendv_epi8(v(N + 2), v(N + 1), e.out[2]);
    last = _mm256_blendv_epi8(last, v(N), e.out[1]);
    return _mm256_blendv_epi8(last, v(N - 1), e.out[0]);
}

// Stores the 32 entries from c in a row, given their low and high bytes, each entry's
// two side by side. The opening hand's row is also stored in rows AFTER_UNCOUNTED and
// AFTER_COUNTED, where a new trial begins.
ENGINE_INLINE void store_entries(__m256i low, __m256i high, bool opening, int row, std::uint16_t* table, int c) {
    const __m256i unpacked_low = _mm256_unpacklo_epi8(low, high);
    const __m256i unpacked_high = _mm256_unpackhi_epi8(low, high);
    const __m256i first = _mm256_permute2x128_si256(unpacked_low, unpacked_high, 0x20);
    const __m256i second = _mm256_permute2x128_si256(unpacked_low, unpacked_high, 0x31);
    const auto store_row = [&](int row_to_fill) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + state_of(row_to_fill, c)), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(table + state_of(row_to_fill, c) + 16), second);
    };
    store_row(row);
    if (opening) {
        store_row(AFTER_UNCOUNTED);
        store_row(AFTER_COUNTED);
    }
}

// An entry's bytes: the low one the next row and the end's place in its tile, the high
// one the end's tile; a hand too long for the table leads to its own row.
static_assert(ROWS * TILE == 256 && 32 + HAND_VALUES <= 2 * TILE,
              "a state: its tile, then its row and place in the tile, a byte each; a hand ends in the chunk's "
              "tile or the next");
ENGINE_INLINE __m256i low_bytes(const hand_end& e, __m256i next_row, __m256i own_row) {
    return _mm256_or_si256(_mm256_and_si256(e.end, _mm256_set1_epi8(TILE - 1)), _mm256_blendv_epi8(own_row, next_row, e.fits));
}
ENGINE_INLINE __m256i high_bytes(const hand_end& e, __m256i first_tile) {
    return _mm256_sub_epi8(first_tile, _mm256_cmpgt_epi8(e.end, _mm256_set1_epi8(TILE - 1)));
}

// The entries of hand size N for 32 starts from c, stored in row N: its index is that
// up to its last value, and next_row_times_tile[N][index] one shuffle away, a kind set
// or a small code being 4 bits.
template <int N>
ENGINE_INLINE void store_hand_size(const chunk& in, const row_tables& h, __m256i lane_plus_longest, __m256i lane,
                                   __m256i first_tile, int opening, std::uint16_t* table, int c) {
    static_assert(KIND_SETS == 16, "a 16-byte table");
    const hand_end e = hand_end_of<N>(in, lane_plus_longest, lane);
    const __m256i index = at_last_value<N>(e, [&](int t) { return in.upto[t]; });
    const __m256i next_row = _mm256_shuffle_epi8(h.next_row, index);
    store_entries(low_bytes(e, next_row, h.own_row), high_bytes(e, first_tile), N == opening, N, table, c);
}

// The table rows under the smaller rule; with WALKING, also ROWS_STEPS steps of the
// walk w for every 64 starts: up to two for each hand size of each 32. By kind sets,
// or by small codes of COUNTS counts (counts_of).
template <bool WALKING, int COUNTS>
void build_rows_smaller(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    constexpr int STEPS = ROWS_STEPS / 2;  // for each 32 starts
    static_assert(ROWS_STEPS % 2 == 0 && STEPS <= 2 * (MAX_CARDS - 1), "up to two walk steps for each hand size");
    walk mine = WALKING ? *w : walk{};
    row_tables sizes[ROWS];
    __m256i longest[ROWS];
    for (int n = 2; n <= MAX_CARDS; ++n) {
        sizes[n] = row_tables_of(r, n);
        longest[n] = lanes_plus_longest(n);
    }
    const __m256i lane = lanes_plus(0);
    const small_code code = small_code_of(r, 2);  // the same in every row
    // Value T of the hands from c, and then the entries of the hand size that needs no
    // later value, with its walk steps: so few vectors are live at a time.
    const auto value_then_hand_size = [&]<int T>(std::integral_constant<int, T>, chunk& ch, __m256i first_tile, int c) {
        add_value<T, COUNTS>(in, c, code, ch);
        constexpr int N = T + 1 - REPEATS;  // the hand size whose last possible value is T
        if constexpr (N >= 2) {
            if (WALKING && N - 2 < STEPS) step(mine);
            if (WALKING && N - 2 < STEPS - (MAX_CARDS - 1)) step(mine);
            store_hand_size<N>(ch, sizes[N], longest[N], lane, first_tile, r.opening, table, c);
        }
    };
    // The entries of every row for the 32 starts from c, value by value.
    const auto starts_from = [&]<int... T>(std::integer_sequence<int, T...>, int c) {
        chunk ch;
        ch.fresh[0] = _mm256_setzero_si256();
        const __m256i first_tile = _mm256_set1_epi8(static_cast<char>(c / TILE));
        (value_then_hand_size(std::integral_constant<int, T>{}, ch, first_tile, c), ...);
    };
    static_assert(MAX_CARDS + REPEATS == HAND_VALUES, "the last value ends the largest hand");
    for (int c = from; c < to; c += 32) starts_from(std::make_integer_sequence<int, HAND_VALUES>{}, c);
    if (WALKING) *w = mine;
}

// The table rows under the full rule, where every row reads the hand of the opening
// size, DRAWN cards, and looks it up in its own rules: by the kinds the hand holds,
// or by the levels of the row's own small code (COUNTS, counts_of). Where the hand ends, and the
// kinds it holds once, twice and three times, are worked out once for every row.
// With WALKING, the walk's ROWS_STEPS steps for every 64 starts go with the rows.
template <bool WALKING, int COUNTS, int DRAWN>
void build_rows_full(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    constexpr int STEPS = ROWS_STEPS / 2;  // for each 32 starts
    static_assert(ROWS_STEPS % 2 == 0 && STEPS <= 2 * (MAX_CARDS - 1), "up to two walk steps for each row");
    walk mine = WALKING ? *w : walk{};
    row_tables rows[ROWS];
    small_code codes[ROWS];
    for (int row = 2; row <= MAX_CARDS; ++row) {
        rows[row] = row_tables_of(r, row);
        codes[row] = small_code_of(r, row);
    }
    const __m256i lane = lanes_plus(0);
    const __m256i lane_plus_longest = lanes_plus_longest(DRAWN);
    const auto starts_from = [&]<int... T>(std::integer_sequence<int, T...>, int c) {
        chunk ch;
        ch.fresh[0] = _mm256_setzero_si256();
        // The index that add_value works out by one code goes unread for small codes.
        (add_value<T, COUNTS>(in, c, codes[2], ch), ...);
        const hand_end e = hand_end_of<DRAWN>(ch, lane_plus_longest, lane);
        const __m256i high = high_bytes(e, _mm256_set1_epi8(static_cast<char>(c / TILE)));
        __m256i kinds = _mm256_setzero_si256();  // kind sets: the hand's
        __m256i held[3] = {};                    // small codes: the kinds the hand holds once, twice and three times or more
        if constexpr (COUNTS > KIND_SET_COUNTS) {
            for (int k = 0; k < COUNTS; ++k) held[k] = at_last_value<DRAWN>(e, [&](int t) { return ch.held_upto[t][k]; });
        } else {
            kinds = at_last_value<DRAWN>(e, [&](int t) { return ch.upto[t]; });
        }
        ENGINE_UNROLL
        for (int row = 2; row <= MAX_CARDS; ++row) {
            if (WALKING && row - 2 < STEPS) step(mine);
            if (WALKING && row - 2 < STEPS - (MAX_CARDS - 1)) step(mine);
            const __m256i index = COUNTS > KIND_SET_COUNTS ? levels_of<COUNTS>(held, codes[row]) : kinds;
            const __m256i next_row = _mm256_shuffle_epi8(rows[row].next_row, index);
            // The opening hand's row: under the full rule, the row of the cards drawn.
            store_entries(low_bytes(e, next_row, rows[row].own_row), high, row == DRAWN, row, table, c);
        }
    };
    for (int c = from; c < to; c += 32) starts_from(std::make_integer_sequence<int, DRAWN + REPEATS>{}, c);
    if (WALKING) *w = mine;
}

// The table loop for each walk, index and number of cards drawn for every row: 0 for
// the smaller rule, else the full rule's opening hand.
using rows_builder = void (*)(const block_rules&, const block_scan&, std::uint16_t*, int, int, walk*);
template <bool WALKING, int COUNTS>
constexpr rows_builder BUILDERS[] = {build_rows_smaller<WALKING, COUNTS>, nullptr, nullptr,
                                     build_rows_full<WALKING, COUNTS, 3>, build_rows_full<WALKING, COUNTS, 4>,
                                     build_rows_full<WALKING, COUNTS, 5>, build_rows_full<WALKING, COUNTS, 6>,
                                     build_rows_full<WALKING, COUNTS, 7>};
static_assert(MAX_CARDS == 7, "a table loop for each opening hand, 3 to 7 cards");

}  // namespace

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    // Kind sets and small codes (paths.hpp), by walk and counts. Under the smaller rule
    // row 2 draws 2 cards; under the full rule, the opening hand.
    static constexpr const rows_builder* BY_COUNTS[2][4] = {
        {nullptr, BUILDERS<false, 1>, BUILDERS<false, 2>, BUILDERS<false, 3>},
        {nullptr, BUILDERS<true, 1>, BUILDERS<true, 2>, BUILDERS<true, 3>}};
    static_assert(KIND_SET_COUNTS == 1, "kind sets follow the kinds held once");
    const int drawn = r.drawn_every_row;
    BY_COUNTS[w != nullptr ? 1 : 0][counts_of(r)][drawn](r, in, table, from, to, w);
}

}  // namespace engine::avx2
