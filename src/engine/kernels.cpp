// The engine's kernels, written once over Google Highway's portable vectors and
// compiled once for each instruction set (see CMakeLists.txt): ENGINE_ISA names the
// namespace of a copy, and the compiler's flags choose Highway's target for it.
// Compiled for Highway's scalar target (HWY_SCALAR: vectors of one lane), this file is the reference
// every other kernel set is tested against.
//
// Each kernel reads like a plain loop over whole vectors of starts or values; what
// a target does better with instructions of its own than with the portable ops is a
// helper with a body for that target beside the portable body every other target
// uses: small ones (a 64-entry byte lookup, a rotate by a varying count, a 64-bit
// product), and on AVX2 and AVX-512 the generator and the table loops of the most
// common tables, kept where the portable body was slower on them by more than the
// machine's noise (docs/engine.md has the figures).
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/kernels.hpp"

#ifndef ENGINE_ISA
#error "ENGINE_ISA names the instruction set this copy is compiled for"
#endif
// Highway takes its target from the compiler's flags, and falls back to a lesser one
// without a word when one is missing: the build says which it expects.
static_assert(HWY_TARGET == ENGINE_TARGET, "Highway compiles this copy for the target its flags ask for");
// This program's AVX-512 is Highway's AVX3 with VBMI's byte permutes, which the
// processors it runs on have (paths.hpp) and its helper bodies use.
#if HWY_TARGET == HWY_AVX3 && !defined(__AVX512VBMI__)
#error "the AVX-512 kernels are built with VBMI (CMakeLists.txt)"
#endif

namespace engine::ENGINE_ISA {

namespace {

namespace hn = hwy::HWY_NAMESPACE;

using bytes = hn::ScalableTag<std::uint8_t>;
using words = hn::ScalableTag<std::uint32_t>;
using byte_vector = hn::Vec<bytes>;
using word_vector = hn::Vec<words>;

// a > b for each byte, both read as signed bytes (-128 to 127): one instruction on
// x86 and in WebAssembly, which compare unsigned bytes in three or four.
ENGINE_INLINE hn::Mask<bytes> greater(byte_vector a, byte_vector b) {
    const hn::RebindToSigned<bytes> signed_bytes;
    return hn::RebindMask(bytes(), hn::Gt(hn::BitCast(signed_bytes, a), hn::BitCast(signed_bytes, b)));
}

// Whether a mask is a register of its own (AVX-512), where choosing between two
// vectors by it is one instruction. Elsewhere a mask is a vector of all ones or
// zeros, and a choice takes three in WebAssembly (V8's code for it) and two on AVX2,
// where adding the mask (-1) or ANDing by it takes one.
constexpr bool MASK_REGISTERS = HWY_TARGET <= HWY_AVX3;

// ---- The helpers with a body per target ----

// table[index & 63] for each byte: kind_bit of the positions.
ENGINE_INLINE byte_vector lookup64(const std::uint8_t* table, byte_vector index) {
    [[maybe_unused]] const bytes d;
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(d, table[hn::GetLane(index) & 63U]);
#elif HWY_TARGET == HWY_AVX3
    return byte_vector{_mm512_permutexvar_epi8(index.raw, hn::LoadU(d, table).raw)};
#elif HWY_TARGET == HWY_NEON && HWY_ARCH_ARM_A64
    const uint8x16x4_t quarters = vld1q_u8_x4(table);
    return byte_vector{vqtbl4q_u8(quarters, vandq_u8(index.raw, vdupq_n_u8(63)))};
#elif HWY_TARGET == HWY_WASM
    // A swizzle yields 0 for an index past its 16 bytes: each quarter answers for its own.
    const v128_t in_deck = wasm_v128_and(index.raw, wasm_i8x16_splat(63));
    v128_t found = wasm_i8x16_swizzle(wasm_v128_load(table), in_deck);
    for (int q = 1; q < 4; ++q) {
        const v128_t in_quarter = wasm_i8x16_sub(in_deck, wasm_i8x16_splat(static_cast<std::int8_t>(16 * q)));
        found = wasm_v128_or(found, wasm_i8x16_swizzle(wasm_v128_load(table + 16 * q), in_quarter));
    }
    return byte_vector{found};
#else
    // Four 16-byte tables, each answering for its own quarter of the positions.
    const auto index_in_quarter = hn::And(index, hn::Set(d, 63));
    auto found = hn::Zero(d);
    ENGINE_UNROLL
    for (int q = 0; q < 4; ++q) {
        const auto in_quarter = hn::Sub(index_in_quarter, hn::Set(d, static_cast<std::uint8_t>(16 * q)));
        const auto part = hn::TableLookupBytes(hn::LoadDup128(d, table + 16 * q), hn::And(in_quarter, hn::Set(d, 15)));
        found = hn::Or(found, hn::IfThenElseZero(hn::Lt(in_quarter, hn::Set(d, 16)), part));
    }
    return found;
#endif
}

// kind_bit of the positions of a block: lookup64 by a table read once a scan.
struct table64 {
#if HWY_TARGET == HWY_AVX2
    // AVX2's byte shuffle reads 16 bytes by an index's low 4 bits, and yields 0 where
    // the index's top bit is set. The four quarters of the table are kept each XOR the
    // one before it: for position p, the lookups by p - 16q give 0 for the quarters
    // past p's own (a negative index), and the rest XOR to p's byte in its own quarter,
    // with no compare or choice a quarter (what it saves: docs/engine.md).
    explicit table64(const std::uint8_t* table) {
        __m128i before = _mm_setzero_si128();
        for (int q = 0; q < 4; ++q) {
            const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * q));
            quarter[q] = _mm256_broadcastsi128_si256(_mm_xor_si128(bits, before));
            before = bits;
        }
    }
    ENGINE_INLINE byte_vector operator()(byte_vector position) const {
        const __m256i p = position.raw;
        return byte_vector{_mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(quarter[0], p),
                             _mm256_shuffle_epi8(quarter[1], _mm256_sub_epi8(p, _mm256_set1_epi8(16)))),
            _mm256_xor_si256(_mm256_shuffle_epi8(quarter[2], _mm256_sub_epi8(p, _mm256_set1_epi8(32))),
                             _mm256_shuffle_epi8(quarter[3], _mm256_sub_epi8(p, _mm256_set1_epi8(48)))))};
    }
    __m256i quarter[4];
#else
    explicit table64(const std::uint8_t* table) { std::memcpy(copy, table, sizeof copy); }
    ENGINE_INLINE byte_vector operator()(byte_vector position) const { return lookup64(copy, position); }
    // A copy of its own, which no store to the block's scan can change for all the compiler knows.
    std::uint8_t copy[64];
#endif
};

// table[index] for each byte, index below 16: the rules' next row of a hand.
ENGINE_INLINE byte_vector lookup16(const std::uint8_t* table, byte_vector index) {
    [[maybe_unused]] const bytes d;
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(d, table[hn::GetLane(index) & 15U]);
#elif HWY_TARGET == HWY_WASM
    // Highway 1.0.3 looks bytes up one by one in WebAssembly; the swizzle does it at once.
    return byte_vector{wasm_i8x16_swizzle(wasm_v128_load(table), index.raw)};
#else
    return hn::TableLookupBytes(hn::LoadDup128(d, table), index);
#endif
}

// table[index] for each byte, index below 128: the rules' next row of a hand by its levels.
ENGINE_INLINE byte_vector lookup128(const std::uint8_t* table, byte_vector index) {
    const bytes d;
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(d, table[hn::GetLane(index) & 127U]);
#elif HWY_TARGET == HWY_AVX3
    return byte_vector{_mm512_permutex2var_epi8(hn::LoadU(d, table).raw, index.raw, hn::LoadU(d, table + 64).raw)};
#else
    return hn::IfThenElse(greater(index, hn::Set(d, 63)), lookup64(table + 64, index), lookup64(table, index));
#endif
}

// The rules' next row of a hand by its kind counts, 0 to KIND_COUNTS - 1, given as
// two bytes for each start: kinds 1 and 2's counts in low, kinds 3 and 4's in high.
// No target looks up 4096 entries in registers: each is a load of its own (a gather
// where the target has one). WebAssembly's kernels build no such table.
[[maybe_unused]] ENGINE_INLINE byte_vector lookup_counts(const std::uint8_t* table, byte_vector low, byte_vector high) {
    const bytes d;
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(d, table[hn::GetLane(low) | hn::GetLane(high) << 6U]);
#else
    const words d32;
    const hn::Rebind<std::uint8_t, words> quarter;
    const hn::RebindToSigned<words> offsets;
    HWY_ALIGN std::uint8_t lows[hn::MaxLanes(d)];
    HWY_ALIGN std::uint8_t highs[hn::MaxLanes(d)];
    HWY_ALIGN std::uint8_t found[hn::MaxLanes(d)];
    hn::Store(low, d, lows);
    hn::Store(high, d, highs);
    const std::size_t n = hn::Lanes(d32);
    for (std::size_t j = 0; j < hn::Lanes(d); j += n) {
        const auto index = hn::Or(hn::PromoteTo(d32, hn::LoadU(quarter, lows + j)),
                                  hn::ShiftLeft<6>(hn::PromoteTo(d32, hn::LoadU(quarter, highs + j))));
        // The 4 bytes from each entry (block_rules keeps 3 past the last), of which the first is the entry.
        const auto words_from = hn::GatherOffset(d32, reinterpret_cast<const std::uint32_t*>(table), hn::BitCast(offsets, index));
        hn::StoreU(hn::U8FromU32(hn::And(words_from, hn::Set(d32, 0xFF))), quarter, found + j);
    }
    return hn::Load(d, found);
#endif
}

// ---- The walk's steps ----

// The walk steps a kernel takes for the items first to first + count - 1 of a
// block, `per64` for every 64: spread evenly, whatever the vectors' width.
int steps_for(int first, int count, int per64) { return (first + count) * per64 / 64 - first * per64 / 64; }

// The walk a kernel steps, held in the kernel's own variables while it runs and
// handed back when it returns: held where it was given, every step would wait on a
// reload after each store to the table, which might be the walk's memory for all the
// compiler knows. Steps are owed by the vector of items and taken one at a time
// between the kernel's own work.
class stepper {
public:
    explicit stepper(walk* w) : given_(w), mine_(w != nullptr ? *w : walk{}) {}
    stepper(const stepper&) = delete;
    stepper& operator=(const stepper&) = delete;
    ~stepper() {
        if (given_ != nullptr) *given_ = mine_;
    }
    void owe(int steps) { owed_ += given_ != nullptr ? steps : 0; }
    void take_one() {
        if (owed_ > 0) step(mine_), --owed_;
    }
    void take_all() {
        for (; owed_ > 0; --owed_) step(mine_);
    }

private:
    walk* given_;
    walk mine_;
    int owed_ = 0;
};

// ---- The generator ----

// A value the compiler takes for new where it is used, so that it neither moves it
// out of a loop nor folds what it knows of it into the ops that use it. WebAssembly's
// compiler does both to its cost: a 32-bit product extended to 64 bits whose factor
// is a splat known in advance becomes a whole 64-bit product (i64x2.mul, which V8
// makes of eight instructions, against three), and a shift of every lane by a count
// worked out before the loop becomes four scalar shifts.
template <class T>
ENGINE_INLINE T opaque(T value) {
#if HWY_TARGET == HWY_WASM
    __asm__ volatile("" : "+r"(value));
#endif
    return value;
}

struct remainder {
    word_vector magic;
    word_vector size;
    int shift;
};

ENGINE_INLINE remainder remainder_of(const block_rules& r) {
    const words d;
    return {hn::Set(d, r.magic), hn::Set(d, r.size), 16 + r.shift};
}

// value % size, as draw reduces it, by the multiplier prepare checked.
ENGINE_INLINE word_vector positions_of(const remainder& by, word_vector value) {
    const auto quotient = hn::ShiftRightSame(hn::Mul(value, by.magic), opaque(by.shift));
    return hn::Sub(value, hn::Mul(quotient, by.size));
}

ENGINE_INLINE void store_positions(word_vector positions, std::uint8_t* pos) {
    const hn::Rebind<std::uint8_t, words> d8;
    hn::StoreU(hn::U8FromU32(positions), d8, pos);
}

#if HWY_TARGET == HWY_AVX3

// AVX-512 multiplies 64-bit lanes (DQ), rotates 32-bit ones by a count of their own
// and permutes 16- and 32-bit lanes across the vector: the lanes' states stay whole,
// all 64 of them in eight registers through every round, where the portable
// generator splits them into words (what it saves: docs/engine.md).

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

// The positions of 32 values in 16-bit lanes, as bytes: value % size, as positions() has it.
ENGINE_INLINE __m256i positions_of_32(__m512i value, const size_divisor& by) {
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

void make_positions(lanes& g, const block_rules& r, std::uint8_t* pos, int count, stepper& walking) {
    constexpr int VECTORS = LANES / 8;
    static_assert(LANES == 64 && VECTORS % 4 == 0, "64 values a round, made 32 at a time");
    __m512i state[VECTORS];
    for (int v = 0; v < VECTORS; ++v) state[v] = _mm512_loadu_si512(g.state + 8 * v);
    const lane_step by{_mm512_set1_epi64(static_cast<long long>(g.multiplier)),
                       _mm512_set1_epi64(static_cast<long long>(g.increment))};
    const size_divisor size = size_divisor_of(r);
    for (int round = 0; round < count; round += LANES) {
        walking.owe(GENERATE_STEPS);
        walking.take_all();
        // 32 values at a time, from four vectors of states.
        for (int v = 0; v < VECTORS; v += 4) {
            const __m512i first = next_values(state[v], state[v + 1], by);
            const __m512i second = next_values(state[v + 2], state[v + 3], by);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + round + 8 * v),
                                positions_of_32(low_words(first, second), size));
        }
    }
    for (int v = 0; v < VECTORS; ++v) _mm512_storeu_si512(g.state + 8 * v, state[v]);
}

#elif HWY_TARGET == HWY_AVX2

// AVX2 multiplies 32-bit words into 64-bit products and permutes 32-bit lanes across
// the vector: the states of 32 lanes stay in registers as their low and high words,
// each group of 32 lanes through every round in turn, and their 16-bit positions are
// packed into bytes in one go, where the portable generator loads and stores its
// words every round (what it saves: docs/engine.md).

// The states of 8 lanes as their low and high 32-bit words, each in lane order.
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

// The positions of 16 values in 16-bit lanes: value % size, as positions() has it.
ENGINE_INLINE __m256i positions_of_16(__m256i value, const size_divisor& by) {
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
        positions16[h] = positions_of_16(_mm256_packus_epi32(first, second), size);
    }
    // Bytes by 4 lanes: 0-3 of each of the 4 vectors, then 4-7 of each.
    const __m256i packed = _mm256_packus_epi16(positions16[0], positions16[1]);
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

void make_positions(lanes& g, const block_rules& r, std::uint8_t* pos, int count, stepper& walking) {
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
            if (first == 0) walking.owe(GENERATE_STEPS);
            walking.take_all();
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos + round + first), next_positions(group, by, size));
        }
        for (int v = 0; v < GROUP / 8; ++v) store_words(group[v], g.state + first + 8 * v);
    }
}

#else

// x rotated right by r (0 to 31) bits, in each 32-bit word.
ENGINE_INLINE word_vector rotate_right(word_vector x, word_vector r) {
#if HWY_TARGET == HWY_WASM
    // WebAssembly shifts every lane by one count. Rotating left by s = 32 - r
    // instead: the 64-bit product x * 2^s holds x << s in its low half and x >> r in
    // its high half. 2^s is looked up byte by byte: byte k of a word is 1 << (s - 8k)
    // where s - 8k is 0 to 7, and 0 elsewhere, which a swizzle gives for any other
    // index (8 to 15 from the table's zeros, 16 and past, negative ones among them,
    // by itself).
    const v128_t s = wasm_v128_and(wasm_i32x4_sub(wasm_i32x4_splat(32), r.raw), wasm_i32x4_splat(31));
    // s in every byte of its word: a product, where V8 makes a byte shuffle of five
    // instructions (its mask built anew each time).
    const v128_t each_byte = wasm_i32x4_mul(s, wasm_i32x4_splat(0x01010101));
    const v128_t in_byte = wasm_i8x16_sub(each_byte, wasm_i8x16_make(0, 8, 16, 24, 0, 8, 16, 24, 0, 8, 16, 24, 0, 8, 16, 24));
    const v128_t power = wasm_i8x16_swizzle(wasm_i8x16_make(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0), in_byte);
    const v128_t first = wasm_u64x2_extmul_low_u32x4(x.raw, power);
    const v128_t second = wasm_u64x2_extmul_high_u32x4(x.raw, power);
    return word_vector{wasm_v128_or(wasm_i32x4_mul(x.raw, power), wasm_i32x4_shuffle(first, second, 1, 3, 5, 7))};
#else
    const words d;
    return hn::Or(hn::Shr(x, r), hn::Shl(x, hn::And(hn::Sub(hn::Set(d, 32), r), hn::Set(d, 31))));
#endif
}

// The lanes' states as their low and high 32-bit words, LANES of each, while a
// call to generate runs: the output function reads the words, and the step is made
// of 32-bit products.
struct state_words {
    HWY_ALIGN std::uint32_t low[LANES];
    HWY_ALIGN std::uint32_t high[LANES];
};

// What generate needs of the lanes and the rules in every round, held in registers:
// read through their references, each would be loaded again after every store of
// positions, which may be their memory for all the compiler knows.
struct lane_step {
    std::uint64_t multiplier;
    std::uint64_t increment;
    word_vector multiplier_low;  // the multiplier's 32-bit words, in every lane
    word_vector multiplier_high;
    hn::Vec<hn::Repartition<std::uint64_t, words>> increments;
};

ENGINE_INLINE lane_step step_of(const lanes& g) {
    const words d;
    const hn::Repartition<std::uint64_t, words> d64;
    return {g.multiplier, g.increment, hn::Set(d, static_cast<std::uint32_t>(g.multiplier)),
            hn::Set(d, static_cast<std::uint32_t>(g.multiplier >> 32U)), hn::Set(d64, g.increment)};
}

// One step of the lanes low[j], high[j]: state * multiplier + increment.
ENGINE_INLINE void step_states(const lane_step& c, state_words& s, int j) {
#if HWY_TARGET == HWY_SCALAR
    const std::uint64_t state = std::uint64_t{s.high[j]} << 32U | s.low[j];
    const std::uint64_t next = state * c.multiplier + c.increment;
    s.low[j] = static_cast<std::uint32_t>(next);
    s.high[j] = static_cast<std::uint32_t>(next >> 32U);
#elif HWY_TARGET == HWY_WASM
    // WebAssembly multiplies 32-bit lanes into 64-bit ones by halves of a vector, not
    // by even and odd lanes, which Highway 1.0.3 makes of whole 64-bit products.
    const v128_t low = wasm_v128_load(s.low + j);
    const v128_t high = wasm_v128_load(s.high + j);
    const v128_t multiplier_low = opaque(c.multiplier_low.raw);
    const v128_t first = wasm_i64x2_add(wasm_u64x2_extmul_low_u32x4(low, multiplier_low), c.increments.raw);
    const v128_t second = wasm_i64x2_add(wasm_u64x2_extmul_high_u32x4(low, multiplier_low), c.increments.raw);
    const v128_t cross = wasm_i32x4_add(wasm_i32x4_mul(low, c.multiplier_high.raw), wasm_i32x4_mul(high, multiplier_low));
    wasm_v128_store(s.low + j, wasm_i32x4_shuffle(first, second, 0, 2, 4, 6));
    wasm_v128_store(s.high + j, wasm_i32x4_add(wasm_i32x4_shuffle(first, second, 1, 3, 5, 7), cross));
#else
    const words d;
    const hn::Repartition<std::uint64_t, words> d64;
    const auto low = hn::Load(d, s.low + j);
    const auto high = hn::Load(d, s.high + j);
    // The 64-bit products of the low words, even and odd lanes apart, plus the
    // increment; the cross products add to the high half.
    const auto odd_low = hn::BitCast(d, hn::ShiftRight<32>(hn::BitCast(d64, low)));
    const auto even = hn::Add(hn::MulEven(low, c.multiplier_low), c.increments);
    const auto odd = hn::Add(hn::MulEven(odd_low, c.multiplier_low), c.increments);
    const auto cross = hn::Add(hn::Mul(low, c.multiplier_high), hn::Mul(high, c.multiplier_low));
    hn::Store(hn::OddEven(hn::BitCast(d, hn::ShiftLeft<32>(odd)), hn::BitCast(d, even)), d, s.low + j);
    const auto carried = hn::OddEven(hn::BitCast(d, odd), hn::BitCast(d, hn::ShiftRight<32>(even)));
    hn::Store(hn::Add(carried, cross), d, s.high + j);
#endif
}

// PCG32's value of the states low[j], high[j]: the top 15 bits of the XSH-RR
// output, bits 27 to 58 of state ^ (state >> 18) rotated right by bits 59 to 63.
ENGINE_INLINE word_vector values_of(const state_words& s, int j) {
    const words d;
    const auto low = hn::Load(d, s.low + j);
    const auto high = hn::Load(d, s.high + j);
    const auto xorshifted =
        hn::Xor(hn::Or(hn::ShiftRight<27>(low), hn::ShiftLeft<5>(high)), hn::ShiftRight<13>(high));
    return hn::ShiftRight<17>(rotate_right(xorshifted, hn::ShiftRight<27>(high)));
}

// The portable generator: the lanes' words in memory, a vector of each at a time.
void make_positions(lanes& g, const block_rules& r, std::uint8_t* pos, int count, stepper& walking) {
    const words d;
    const int n = static_cast<int>(hn::Lanes(d));
    const lane_step step = step_of(g);
    const remainder by_size = remainder_of(r);
    state_words s;
    for (int j = 0; j < LANES; ++j) {
        s.low[j] = static_cast<std::uint32_t>(g.state[j]);
        s.high[j] = static_cast<std::uint32_t>(g.state[j] >> 32U);
    }
    for (int round = 0; round < count; round += LANES) {
        walking.owe(GENERATE_STEPS);
        walking.take_all();
        for (int j = 0; j < LANES; j += n) {
            store_positions(positions_of(by_size, values_of(s, j)), pos + round + j);
            step_states(step, s, j);
        }
    }
    for (int j = 0; j < LANES; ++j) g.state[j] = std::uint64_t{s.high[j]} << 32U | s.low[j];
}

#endif
}  // namespace

void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w) {
    stepper walking(w);
    make_positions(g, r, pos, count, walking);
}

void positions(const block_rules& r, const std::uint16_t* values, std::uint8_t* pos, int count) {
    const words d;
    const hn::Rebind<std::uint16_t, words> d16;
    const int n = static_cast<int>(hn::Lanes(d));
    int j = 0;
    const remainder by_size = remainder_of(r);
    for (; j + n <= count; j += n) store_positions(positions_of(by_size, hn::PromoteTo(d, hn::LoadU(d16, values + j))), pos + j);
    for (; j < count; ++j) {
        const std::uint32_t quotient = (std::uint32_t{values[j]} * r.magic) >> (16U + r.shift);
        pos[j] = static_cast<std::uint8_t>(values[j] - quotient * r.size);
    }
}

void scan(const block_rules& r, const std::uint8_t* pos, block_scan& out, walk* w) {
    stepper walking(w);
    const bytes d;
    const int n = static_cast<int>(hn::Lanes(d));
    const table64 kind_bit_of(r.kind_bit);
    for (int j = 0; j < BLOCK + LOOKAHEAD; j += n) {
        walking.owe(steps_for(j, n, SCAN_STEPS));
        walking.take_all();
        const auto p = hn::LoadU(d, pos + j);
        hn::Store(kind_bit_of(p), d, out.kind_bit + j);
        // Before pos[0] lie BEHIND readable bytes; an equal value there is more than
        // j back, so no hand starting at 0 or later takes it for a repeat.
        auto back_to = hn::Set(d, HAND_VALUES);
        ENGINE_UNROLL
        for (int back = HAND_VALUES - 1; back >= 1; --back) {
            const auto equal = hn::Eq(p, hn::LoadU(d, pos + j - back));
            back_to = hn::IfThenElse(equal, hn::Set(d, static_cast<std::uint8_t>(back)), back_to);
        }
        hn::Store(back_to, d, out.repeat + j);
    }
}

namespace {

// Value t of the hands from one vector of starts, t = 0 to HAND_VALUES - 1, from one
// of the scan's arrays.
struct values_from {
#if HWY_TARGET == HWY_AVX3
    // On AVX-512, out of the two aligned vectors from the first start, with one byte
    // permute: a load across two cache lines takes a load port twice, and the walk's
    // loads, stepped meanwhile, wait for it (docs/engine.md).
    explicit values_from(const std::uint8_t* from)
        : first(_mm512_load_si512(from)), second(_mm512_load_si512(from + 64)) {}
    byte_vector operator[](int t) const {
        if (t == 0) return byte_vector{first};
        return byte_vector{_mm512_permutex2var_epi8(first, hn::Iota(bytes(), t).raw, second)};
    }
    __m512i first;
    __m512i second;
#else
    explicit values_from(const std::uint8_t* from) : at(from) {}
    byte_vector operator[](int t) const { return hn::LoadU(bytes(), at + t); }
    const std::uint8_t* at;
#endif
};

// The counts the kernels follow for an index: the kinds held once or more, twice or
// more, and so on to this many times. A game's own codes: under the smaller rule one
// code for every row, applied as each value is read; under the full rule each row's
// own, applied to the counts of the one hand drawn for every row. (COUNTS_TO_3 and
// kind counts have counters of their own, levels_so_far and counts_so_far.)
template <table_index BY, int DRAWN>
constexpr int COUNTS_HELD = BY == table_index::kind_set      ? 1
                            : BY == table_index::small_codes ? 3
                            : DRAWN == 0                     ? MAX_CARDS
                                                             : DRAWN;

// The hands of every size from one vector of starts, as the values from the
// starts are read one by one.
struct hands_from {
    byte_vector taken[ROWS];     // values a hand of n takes
    byte_vector index[ROWS];     // the index of a hand of n in the rules' table: its kinds or levels
    hn::Mask<bytes> fits[ROWS];  // at most REPEATS repeats in a hand of n
    byte_vector reached[COUNTED];  // own codes under the full rule: the kinds the drawn hand holds k + 1 times or more
    byte_vector index_high[ROWS];  // kind counts: kinds 3 and 4's, where index holds kinds 1 and 2's
};

// The kinds a hand holds once or more, twice or more, ..., COUNTS times or more, as
// its values are read: a repeated position adds to no count.
template <int COUNTS>
struct held_so_far {
    byte_vector reached[static_cast<std::size_t>(COUNTS)];

    held_so_far() {
        for (auto& r : reached) r = hn::Zero(bytes());
    }
    // Adds the kind bit of a value, 0 for a repeat (or, for the kinds held once, its
    // kind bit anyway: a repeat's kind is there already).
    ENGINE_INLINE void add(byte_vector bit) {
        ENGINE_UNROLL
        for (int k = COUNTS - 1; k >= 1; --k) reached[k] = hn::Or(reached[k], hn::And(reached[k - 1], bit));
        reached[0] = hn::Or(reached[0], bit);
    }
};

// The levels of COUNTS_TO_3 as a hand's values are read, in the bits level_index
// (kernels.hpp) gives them: each kind's low bit in low, its high bit in high. Each
// new card of a kind counts its level on, 0 (neither bit) to 1 (low), 2 (high) and 3
// (both), where it stays. Kind 4's high bit is set from the start, so that its level
// stays at 1 once reached; the index leaves that bit out.
struct levels_so_far {
    byte_vector low = hn::Zero(bytes());
    byte_vector high = hn::Set(bytes(), 0x08);

    // Adds the kind bit of a value, 0 for a repeat.
    ENGINE_INLINE void add(byte_vector bit) {
        const auto counted_on = hn::AndNot(hn::And(low, high), bit);  // bit, but not at level 3
        high = hn::Or(high, hn::And(low, bit));                       // from 1 or 3 to 2 or 3
        low = hn::Xor(low, counted_on);
    }
    ENGINE_INLINE byte_vector index() const {
        return hn::Or(low, hn::And(hn::ShiftLeft<4>(high), hn::Set(bytes(), 0x70)));  // kinds 1 to 3's high bits
    }
};

// The cards of kinds 1 to 4 a hand holds, as its values are read, in the bits of
// kind_counts_index (kernels.hpp): kinds 1 and 2 in low, 3 and 4 in high.
struct counts_so_far {
    byte_vector low = hn::Zero(bytes());
    byte_vector high = hn::Zero(bytes());

    // Adds the kind bit of a value, 0 for a repeat: 1 to the kind's count.
    ENGINE_INLINE void add(byte_vector bit) {
        alignas(16) static constexpr std::uint8_t TO_LOW[16] = {0, 1, 8};
        alignas(16) static constexpr std::uint8_t TO_HIGH[16] = {0, 0, 0, 0, 1, 0, 0, 0, 8};
        low = hn::Add(low, lookup16(TO_LOW, bit));
        high = hn::Add(high, lookup16(TO_HIGH, bit));
    }
    ENGINE_INLINE byte_vector index() const { return low; }
};

// A level code's flips, a vector each.
struct code_vectors {
    explicit code_vectors(const level_code& code) {
        for (int k = 0; k < COUNTED; ++k) flips[k] = hn::Set(bytes(), code.flips[k]);
    }
    byte_vector flips[COUNTED];
};

// level_index (kernels.hpp) of the kinds reached[k] held k + 1 times or more, k
// below COUNTS, a vector at a time: each kind bit is its kind's level bits already
// (block_rules::kind_bit).
template <int COUNTS>
ENGINE_INLINE byte_vector levels_of(const byte_vector* reached, const code_vectors& code) {
    auto index = hn::Zero(bytes());
    ENGINE_UNROLL
    for (int k = 0; k < COUNTS; ++k) index = hn::Xor(index, hn::And(reached[k], code.flips[k]));
    return index;
}

// Where each row looks the drawn hand up by a code of its own: a game's own or small
// codes under the full rule.
template <table_index BY, int DRAWN>
constexpr bool ROW_CODES = (BY == table_index::own_codes || BY == table_index::small_codes) && DRAWN != 0;

// The counter of a hand's kinds for an index.
template <table_index BY, int DRAWN>
using counter_of = std::conditional_t<BY == table_index::counts_to_3, levels_so_far,
                                      std::conditional_t<BY == table_index::kind_counts, counts_so_far,
                                                         held_so_far<COUNTS_HELD<BY, DRAWN>>>>;

// The index of the hands through value t, where one index serves every row.
template <table_index BY, int DRAWN>
ENGINE_INLINE byte_vector index_of(const counter_of<BY, DRAWN>& held, const code_vectors& code) {
    if constexpr (BY == table_index::kind_set) {
        return held.reached[0];
    } else if constexpr (BY == table_index::counts_to_3 || BY == table_index::kind_counts) {
        return held.index();
    } else {
        return levels_of<COUNTS_HELD<BY, DRAWN>>(held.reached, code);
    }
}

// Reads values 0 to HAND_VALUES - 1 of the hands from c onwards. The first n values
// always belong to a hand of n; value n + k belongs to it too while fewer than n
// new cards came before it, and then so do all the values before it. A later value
// belongs to it only in a hand too long for the table.
template <table_index BY, int DRAWN>
ENGINE_INLINE void read_hands(const block_scan& in, int c, const code_vectors& code, hands_from& h, stepper& walking) {
    const bytes d;
    // Each row's own code, under the full rule: the drawn hand's counts, for store_hands.
    constexpr int COUNTS = COUNTS_HELD<BY, DRAWN>;
    // Minus the new cards among the values before t: a mask, -1, added for each.
    // Negative, it stays compared as signed bytes (a compiler that can tell a count
    // is never negative compares it unsigned, three instructions more in WebAssembly).
    auto minus_fresh = hn::Zero(d);
    counter_of<BY, DRAWN> held;
    const values_from repeats(in.repeat + c);
    const values_from kind_bits(in.kind_bit + c);
    ENGINE_UNROLL
    for (int t = 0; t < HAND_VALUES; ++t) {
        walking.take_one();
        // Value t is a new card unless the same position came at most t back.
        const auto is_new = greater(repeats[t], hn::Set(d, static_cast<std::uint8_t>(t)));
        const auto kind_bit = kind_bits[t];
        held.add(BY == table_index::kind_set ? kind_bit : hn::IfThenElseZero(is_new, kind_bit));
        const auto upto = ROW_CODES<BY, DRAWN> ? hn::Zero(d) : index_of<BY, DRAWN>(held, code);
        ENGINE_UNROLL
        for (int n = 2; n <= MAX_CARDS; ++n) {
            if (t == n - 1) {
                h.taken[n] = hn::Set(d, static_cast<std::uint8_t>(n));
                h.index[n] = upto;
                if constexpr (BY == table_index::kind_counts) h.index_high[n] = held.high;
                if constexpr (ROW_CODES<BY, DRAWN>) {
                    if (n == DRAWN) {
                        for (int k = 0; k < COUNTS; ++k) h.reached[k] = held.reached[k];
                    }
                }
            } else if (t >= n && t < n + REPEATS) {
                // Value t belongs to the hand while fewer than n new cards came before
                // it: once it does not, no later value does.
                const auto within = greater(minus_fresh, hn::Set(d, static_cast<std::uint8_t>(-n)));
                if constexpr (MASK_REGISTERS || BY != table_index::kind_set) {
                    h.taken[n] = hn::IfThenElse(within, hn::Set(d, static_cast<std::uint8_t>(t + 1)), h.taken[n]);
                    h.index[n] = hn::IfThenElse(within, upto, h.index[n]);
                    if constexpr (BY == table_index::kind_counts) {
                        h.index_high[n] = hn::IfThenElse(within, held.high, h.index_high[n]);
                    }
                } else {
                    // A mask is a vector of all ones, -1; a kind set is the OR of the
                    // kinds so far.
                    h.taken[n] = hn::Sub(h.taken[n], hn::VecFromMask(d, within));
                    h.index[n] = hn::Or(h.index[n], hn::IfThenElseZero(within, kind_bit));
                }
                if constexpr (ROW_CODES<BY, DRAWN>) {
                    if (n == DRAWN) {
                        for (int k = 0; k < COUNTS; ++k) h.reached[k] = hn::IfThenElse(within, held.reached[k], h.reached[k]);
                    }
                }
            }
        }
        minus_fresh = hn::Add(minus_fresh, hn::VecFromMask(d, is_new));
        const int n = t + 1 - REPEATS;  // n new cards in the first n + REPEATS values, or too long
        if (n >= 2) h.fits[n] = greater(hn::Set(d, static_cast<std::uint8_t>(1 - n)), minus_fresh);
    }
}

// Stores the entries of the starts c onwards in a row: each entry's low byte and
// high byte, side by side, in the tiles of TILE starts the starts lie in.
template <class D>
ENGINE_INLINE void store_row(D d, hn::Vec<D> low, hn::Vec<D> high, std::uint16_t* table, int row, int c) {
    if constexpr (hn::MaxLanes(D()) <= TILE) {
        static_assert(TILE % hn::MaxLanes(D()) == 0, "a vector of starts lies in one tile");
        hn::StoreInterleaved2(low, high, d, reinterpret_cast<std::uint8_t*>(table + state_of(row, c)));
    } else {
        const hn::Half<D> half;
        static_assert(hn::MaxLanes(hn::Half<D>()) == TILE, "two tiles a vector");
        hn::StoreInterleaved2(hn::LowerHalf(half, low), hn::LowerHalf(half, high), half,
                              reinterpret_cast<std::uint8_t*>(table + state_of(row, c)));
        StoreInterleaved2(UpperHalf(half, low), UpperHalf(half, high), half,  // found where D has halves
                              reinterpret_cast<std::uint8_t*>(table + state_of(row, c + TILE)));
    }
}

// The entries of every row for the starts c onwards: the hand of the cards drawn
// for the row, looked up in the row's rules. A hand's next state: its end's tile in
// the high byte, the next row and its end's place in the tile in the low byte; a
// hand too long for the table leads to itself.
// DRAWN: the cards drawn for every row (the full rule's opening hand), or 0 for as
// many as the row keeps (the smaller rule); known when compiled, so that the hands'
// vectors stay in registers.
template <table_index BY, int DRAWN>
ENGINE_INLINE void store_hands(const block_rules& r, const hands_from& h, std::uint16_t* table, int c, stepper& walking) {
    const bytes d;
    static_assert(ROWS * TILE == 256 && TILE == 32, "a state: its tile, then its row and place in the tile, a byte each");
    const auto start = hn::Add(hn::Iota(d, 0), hn::Set(d, static_cast<std::uint8_t>(c % TILE)));  // below 2 * TILE
    const auto first_tile = hn::Set(d, static_cast<std::uint8_t>(c / TILE));
    ENGINE_UNROLL
    for (int row = 2; row <= MAX_CARDS; ++row) {
        walking.take_one();
        const int n = DRAWN != 0 ? DRAWN : row;
        const auto end = hn::Add(start, hn::IfThenElseZero(h.fits[n], h.taken[n]));
        byte_vector index = h.index[n];
        if constexpr (ROW_CODES<BY, DRAWN>) index = levels_of<COUNTS_HELD<BY, DRAWN>>(h.reached, code_vectors(r.code[row]));
        constexpr bool SIXTEEN = BY == table_index::kind_set || BY == table_index::small_codes;
        byte_vector next_row;
        if constexpr (BY == table_index::kind_counts) {
            next_row = lookup_counts(r.next_row_by_counts + counts_row_at(row), index, h.index_high[n]);
        } else {
            next_row = SIXTEEN ? lookup16(r.next_row_times_tile[row], index) : lookup128(r.next_row_times_tile[row], index);
        }
        const auto own_row = hn::Set(d, static_cast<std::uint8_t>(row * TILE));
        const auto low = hn::Or(hn::And(end, hn::Set(d, TILE - 1)), hn::IfThenElse(h.fits[n], next_row, own_row));
        const auto high = hn::Add(first_tile, hn::ShiftRight<5>(end));
        store_row(d, low, high, table, row, c);
        if (row == r.opening) {
            // The opening hand of a new trial, in the rows that say how the last one ended.
            store_row(d, low, high, table, AFTER_UNCOUNTED, c);
            store_row(d, low, high, table, AFTER_COUNTED, c);
        }
    }
}

template <table_index BY, int DRAWN>
void build_rows_of(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    stepper walking(w);
    const code_vectors code(r.code[2]);  // the code of every row, where one index serves them all
    const int lanes = static_cast<int>(hn::Lanes(bytes()));
    for (int c = from; c < to; c += lanes) {
        walking.owe(steps_for(c, lanes, ROWS_STEPS));
        hands_from h;
        read_hands<BY, DRAWN>(in, c, code, h, walking);
        store_hands<BY, DRAWN>(r, h, table, c, walking);
        walking.take_all();
    }
}

// The table's loop for each index and each number of cards drawn for every row.
using rows_builder = void (*)(const block_rules&, const block_scan&, std::uint16_t*, int, int, walk*);
template <table_index BY>
constexpr rows_builder BUILDERS[] = {build_rows_of<BY, 0>, nullptr, nullptr, build_rows_of<BY, 3>, build_rows_of<BY, 4>,
                                     build_rows_of<BY, 5>, build_rows_of<BY, 6>, build_rows_of<BY, 7>};
static_assert(MAX_CARDS == 7, "a table loop for each opening hand, 3 to 7 cards");


// ---- The table loops with a body of their own on AVX-512 and AVX2 ----

#if HWY_TARGET == HWY_AVX3

// AVX-512's table by kind sets and by the levels of COUNTS_TO_3, under either rule: a
// vector of 64 starts, its entries interleaved into 16-bit states and its hands' ends
// turned into tiles by byte permutes across the whole vector (vpermb, vpermt2b),
// which Highway 1.0.3 does block by block in more instructions, and the trials its
// walk ended counted from a trail of states after the loop, off the walk's chain
// (what it saves: docs/engine.md).
namespace avx512_table {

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

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    const int drawn = r.drawn_every_row;
    (r.index != table_index::kind_set ? (w != nullptr ? BUILDERS<true, true> : BUILDERS<false, true>)
              : (w != nullptr ? BUILDERS<true, false> : BUILDERS<false, false>))[drawn](r, in, table, from, to, w);
}

}  // namespace avx512_table

#elif HWY_TARGET == HWY_AVX2

// AVX2's table by kind sets and by small codes, under either rule: a template a hand
// size, its constants chosen when compiled, and its rows stored by 128-bit lane
// permutes, where Highway's StoreInterleaved2 takes more shuffles; under the full
// rule, where every row reads the same hand, where it ends and the kinds it holds are
// worked out once for all rows (what it saves: docs/engine.md).
namespace avx2_table {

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

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
    // By walk and counts. Under the smaller rule row 2 draws 2 cards; under the full
    // rule, the opening hand.
    static constexpr const rows_builder* BY_COUNTS[2][4] = {
        {nullptr, BUILDERS<false, 1>, BUILDERS<false, 2>, BUILDERS<false, 3>},
        {nullptr, BUILDERS<true, 1>, BUILDERS<true, 2>, BUILDERS<true, 3>}};
    static_assert(KIND_SET_COUNTS == 1, "kind sets follow the kinds held once");
    const int drawn = r.drawn_every_row;
    BY_COUNTS[w != nullptr ? 1 : 0][counts_of(r)][drawn](r, in, table, from, to, w);
}

}  // namespace avx2_table

#endif

}  // namespace

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
#if HWY_TARGET == HWY_AVX3
    if (r.index == table_index::kind_set || r.index == table_index::counts_to_3) {
        avx512_table::build_rows(r, in, table, from, to, w);
        return;
    }
#elif HWY_TARGET == HWY_AVX2
    if (r.index == table_index::kind_set || r.index == table_index::small_codes) {
        avx2_table::build_rows(r, in, table, from, to, w);
        return;
    }
#endif
#if HWY_TARGET == HWY_WASM
    // Kind sets under the smaller rule only (paths.hpp): in WebAssembly the plain
    // loop runs the other games faster than these kernels would.
    build_rows_of<table_index::kind_set, 0>(r, in, table, from, to, w);
#else
    const int drawn = r.drawn_every_row;
    const rows_builder* builders = r.index == table_index::kind_set      ? BUILDERS<table_index::kind_set>
                                   : r.index == table_index::small_codes ? BUILDERS<table_index::small_codes>
                                   : r.index == table_index::counts_to_3 ? BUILDERS<table_index::counts_to_3>
                                   : r.index == table_index::own_codes   ? BUILDERS<table_index::own_codes>
                                                                         : BUILDERS<table_index::kind_counts>;
    builders[drawn](r, in, table, from, to, w);
#endif
}

}  // namespace engine::ENGINE_ISA
