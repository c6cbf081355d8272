#include "engine/cpu.hpp"

// Only x86 compilers have cpuid; the compiler's own macros say so (a build for
// WebAssembly, say, may run on an x86 machine but targets none).
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define ENGINE_X86 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace engine {

namespace {

constexpr bool bit(std::uint64_t word, unsigned n) { return ((word >> n) & 1U) != 0; }

#ifdef ENGINE_X86
struct registers {
    std::uint32_t eax, ebx, ecx, edx;
};

registers cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
#if defined(_MSC_VER) && !defined(__clang__)
    int words[4];
    __cpuidex(words, static_cast<int>(leaf), static_cast<int>(subleaf));
    return {static_cast<std::uint32_t>(words[0]), static_cast<std::uint32_t>(words[1]),
            static_cast<std::uint32_t>(words[2]), static_cast<std::uint32_t>(words[3])};
#else
    registers r{};
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
#endif
}

// The extended control register 0; only valid where cpuid reports OSXSAVE.
std::uint64_t xcr0() {
#if defined(_MSC_VER) && !defined(__clang__)
    return _xgetbv(0);
#else
    // The instruction itself: GCC's _xgetbv asks for -mxsave, which this file must not
    // be compiled with.
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (std::uint64_t{high} << 32U) | low;
#endif
}
#endif

}  // namespace

std::uint32_t features_of(const processor_report& r) {
    // Without OSXSAVE the system saves no extended register state, and xgetbv faults.
    constexpr std::uint64_t AVX_STATE = 0x6;      // XCR0: the SSE and AVX registers
    constexpr std::uint64_t AVX512_STATE = 0xE0;  // XCR0: opmasks, zmm0-15's upper halves, zmm16-31
    const bool avx = bit(r.leaf1_ecx, 27) && bit(r.leaf1_ecx, 28) && (r.xcr0 & AVX_STATE) == AVX_STATE;
    if (!avx || r.max_leaf < 7) return 0;
    std::uint32_t found = bit(r.leaf7_ebx, 5) ? AVX2 : 0U;
    if ((r.xcr0 & AVX512_STATE) == AVX512_STATE) {
        if (bit(r.leaf7_ebx, 16)) found |= AVX512F;
        if (bit(r.leaf7_ebx, 17)) found |= AVX512DQ;
        if (bit(r.leaf7_ebx, 30)) found |= AVX512BW;
        if (bit(r.leaf7_ebx, 31)) found |= AVX512VL;
        if (bit(r.leaf7_ecx, 1)) found |= AVX512VBMI;
    }
    return found;
}

processor_report read_processor() {
    processor_report r;
#ifdef ENGINE_X86
    r.max_leaf = cpuid(0, 0).eax;
    if (r.max_leaf >= 1) r.leaf1_ecx = cpuid(1, 0).ecx;
    if (r.max_leaf >= 7) {
        const registers leaf7 = cpuid(7, 0);
        r.leaf7_ebx = leaf7.ebx;
        r.leaf7_ecx = leaf7.ecx;
    }
    if (bit(r.leaf1_ecx, 27)) r.xcr0 = xcr0();
#endif
    return r;
}

std::uint32_t processor_features() {
#if defined(__aarch64__) || defined(_M_ARM64)
    return NEON;
#elif defined(__wasm__) && defined(ENGINE_HAS_WASM128)
    return WASM_SIMD128;  // a module that holds SIMD128 code loads only where it runs
#else
    static const std::uint32_t found = features_of(read_processor());
    return found;
#endif
}

}  // namespace engine
