// Processor detection: the instruction sets this processor runs and the operating
// system saves the registers of, read once with cpuid and xgetbv.
#pragma once

#include <cstdint>

namespace engine {

// The instruction sets the engine's kernels may use, as bits of a set.
enum feature : std::uint32_t {
    AVX2 = 1U << 0U,        // with AVX, which it extends
    AVX512F = 1U << 1U,
    AVX512BW = 1U << 2U,
    AVX512DQ = 1U << 3U,
    AVX512VL = 1U << 4U,
    AVX512VBMI = 1U << 5U,
    NEON = 1U << 6U,          // AArch64's Advanced SIMD, which every AArch64 processor has
    WASM_SIMD128 = 1U << 7U,  // WebAssembly's 128-bit SIMD, which a module built for it requires
};

// The words of cpuid and xgetbv that the detection reads.
struct processor_report {
    std::uint32_t max_leaf = 0;   // cpuid leaf 0, eax: the highest leaf the processor answers
    std::uint32_t leaf1_ecx = 0;  // cpuid leaf 1: OSXSAVE (bit 27), AVX (bit 28)
    std::uint32_t leaf7_ebx = 0;  // cpuid leaf 7, subleaf 0: AVX2 (5), AVX512F (16), DQ (17), BW (30), VL (31)
    std::uint32_t leaf7_ecx = 0;  // AVX512VBMI (bit 1)
    std::uint64_t xcr0 = 0;       // xgetbv 0, read only with OSXSAVE: the register state the system saves
};

// The features a report shows usable: present in the processor, and their registers
// saved by the operating system (XCR0 bits 1 and 2 for AVX's, and also 5 to 7 for
// AVX-512's).
std::uint32_t features_of(const processor_report& r);

// This processor's report; all zero on processors other than x86.
processor_report read_processor();

// features_of(read_processor()), worked out once; on AArch64 NEON, in a WebAssembly
// module that holds the SIMD128 kernels that.
std::uint32_t processor_features();

}  // namespace engine
