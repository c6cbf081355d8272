// The engine's kernels, written once over Google Highway's portable vectors and
// compiled once for each instruction set (see CMakeLists.txt): ENGINE_ISA names the
// namespace of a copy, and the compiler's flags choose Highway's target for it.
// Compiled for Highway's scalar target (HWY_SCALAR: vectors of one lane), this file is the reference
// every other kernel set is tested against.
//
// Each kernel reads like a plain loop over whole vectors of starts or values; what
// a target does better with an instruction of its own than with the portable ops
// (a 64-entry byte lookup, a rotate by a varying count, a 64-bit product) is a small
// helper with one body per target, below, beside the portable body every other
// target uses.
#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "engine/kernels.hpp"

#ifndef ENGINE_ISA
#error "ENGINE_ISA names the instruction set this copy is compiled for"
#endif
// Highway takes its target from the compiler's flags, and falls back to a lesser one
// without a word when one is missing: the build says which it expects.
static_assert(HWY_TARGET == ENGINE_TARGET, "Highway compiles this copy for the target its flags ask for");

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
#elif HWY_TARGET <= HWY_AVX3 && defined(__AVX512VBMI__)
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
#elif HWY_TARGET <= HWY_AVX3 && defined(__AVX512VBMI__)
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

// ---- The generator ----

// x rotated right by r (0 to 31) bits, in each 32-bit word.
ENGINE_INLINE word_vector rotate_right(word_vector x, word_vector r) {
#if HWY_TARGET <= HWY_AVX3
    return word_vector{_mm512_rorv_epi32(x.raw, r.raw)};
#elif HWY_TARGET == HWY_WASM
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

struct remainder {
    word_vector magic;
    word_vector size;
    int shift;
};

ENGINE_INLINE remainder remainder_of(const block_rules& r) {
    const words d;
    return {hn::Set(d, r.magic), hn::Set(d, r.size), 16 + r.shift};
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

// value % size, as draw reduces it, by the multiplier prepare checked.
ENGINE_INLINE word_vector positions_of(const remainder& by, word_vector value) {
    const auto quotient = hn::ShiftRightSame(hn::Mul(value, by.magic), opaque(by.shift));
    return hn::Sub(value, hn::Mul(quotient, by.size));
}

ENGINE_INLINE void store_positions(word_vector positions, std::uint8_t* pos) {
    const hn::Rebind<std::uint8_t, words> d8;
    hn::StoreU(hn::U8FromU32(positions), d8, pos);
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

}  // namespace

void generate(lanes& g, const block_rules& r, std::uint8_t* pos, int count, walk* w) {
    stepper walking(w);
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
    for (int j = 0; j < BLOCK + LOOKAHEAD; j += n) {
        walking.owe(steps_for(j, n, SCAN_STEPS));
        walking.take_all();
        const auto p = hn::LoadU(d, pos + j);
        hn::Store(lookup64(r.kind_bit, p), d, out.kind_bit + j);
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
#if HWY_TARGET <= HWY_AVX3 && defined(__AVX512VBMI__)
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

}  // namespace

void build_rows(const block_rules& r, const block_scan& in, std::uint16_t* table, int from, int to, walk* w) {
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
