// Processor detection: the words of cpuid and xgetbv read right, and the path chosen
// here the one the operating system's own report of the processor calls for.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/cpu.hpp"
#include "engine/engine.hpp"
#include "engine/paths.hpp"

namespace {

using namespace engine;

// The bits of the cpuid words, as the processor manuals number them.
constexpr std::uint32_t OSXSAVE = 1U << 27U;
constexpr std::uint32_t AVX = 1U << 28U;
constexpr std::uint32_t LEAF7_AVX2 = 1U << 5U;
constexpr std::uint32_t LEAF7_AVX512 = 1U << 16U | 1U << 17U | 1U << 30U | 1U << 31U;  // F, DQ, BW, VL
constexpr std::uint32_t LEAF7_VBMI = 1U << 1U;                                         // in ecx
constexpr std::uint32_t EVERY_FEATURE = AVX2 | AVX512F | AVX512BW | AVX512DQ | AVX512VL | AVX512VBMI;

struct detection_case {
    const char* processor;
    processor_report report;
    std::uint32_t features;
    path chosen;
};

// The path the engine runs for a case in this build: the case's own where the build
// holds its kernels, and the plain loop in a build for another processor family,
// which holds no AVX kernels.
path in_this_build(path chosen) { return info_of(chosen).kernels != nullptr ? chosen : path::plain; }

const detection_case detection_cases[] = {
    {"AVX-512 with VBMI (Ice Lake, Zen 4)", {13, OSXSAVE | AVX, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, 0xE7},
     EVERY_FEATURE, path::avx512},
    {"AVX-512 without VBMI (Skylake-X)", {13, OSXSAVE | AVX, LEAF7_AVX2 | LEAF7_AVX512, 0, 0xE7},
     AVX2 | AVX512F | AVX512BW | AVX512DQ | AVX512VL, path::avx2},
    {"AVX-512, the system saving no AVX-512 state", {13, OSXSAVE | AVX, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, 0x7},
     AVX2, path::avx2},
    {"AVX2 without AVX-512 (Haswell, Zen 2)", {13, OSXSAVE | AVX, LEAF7_AVX2, 0, 0x7}, AVX2, path::avx2},
    {"AVX2, the system saving no AVX state", {13, OSXSAVE | AVX, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, 0x3}, 0,
     path::plain},
    {"AVX2, the system not enabling XSAVE", {13, AVX, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, 0xE7}, 0,
     path::plain},
    {"AVX2 flags without AVX itself", {13, OSXSAVE, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, 0xE7}, 0,
     path::plain},
    {"AVX without AVX2 (Sandy Bridge)", {13, OSXSAVE | AVX, 0, 0, 0x7}, 0, path::plain},
    {"leaf 7 beyond the highest leaf, its words not to be trusted", {6, OSXSAVE | AVX, LEAF7_AVX2, 0, 0x7}, 0,
     path::plain},
    {"no AVX (Nehalem)", {11, 0, 0, 0, 0}, 0, path::plain},
    {"no cpuid (another processor)", {}, 0, path::plain},
};

TEST(Detection, ReadsTheProcessorsWordsAndChoosesTheFastestPathTheyAllow) {
    for (const detection_case& c : detection_cases) {
        EXPECT_EQ(features_of(c.report), c.features) << c.processor;
        EXPECT_EQ(fastest_path(features_of(c.report)), in_this_build(c.chosen)) << c.processor;
    }
}

// Each feature bit alone, beside AVX2, reads as its own feature and no other: a
// detection that read one from another's bit would name the wrong one here.
TEST(Detection, ReadsEachFeatureFromItsOwnBit) {
    const struct {
        const char* name;
        std::uint32_t leaf7_ebx, leaf7_ecx;
        std::uint32_t feature;
    } bits[] = {
        {"AVX512F (leaf 7 ebx bit 16)", 1U << 16U, 0, AVX512F},   {"AVX512DQ (ebx bit 17)", 1U << 17U, 0, AVX512DQ},
        {"AVX512BW (ebx bit 30)", 1U << 30U, 0, AVX512BW},        {"AVX512VL (ebx bit 31)", 1U << 31U, 0, AVX512VL},
        {"AVX512VBMI (ecx bit 1)", 0, LEAF7_VBMI, AVX512VBMI},
    };
    for (const auto& b : bits) {
        const processor_report r{13, OSXSAVE | AVX, LEAF7_AVX2 | b.leaf7_ebx, b.leaf7_ecx, 0xE7};
        EXPECT_EQ(features_of(r), AVX2 | b.feature) << b.name;
        EXPECT_EQ(fastest_path(features_of(r)), in_this_build(path::avx2))
            << b.name << ": one AVX-512 feature is not enough";
    }
    const processor_report avx2_alone{13, OSXSAVE | AVX, LEAF7_AVX2, 0, 0xE7};
    EXPECT_EQ(features_of(avx2_alone), AVX2);
}

// AVX-512 needs the system to save all three of its states (XCR0 bits 5, 6 and 7):
// any one or two of them are not enough.
TEST(Detection, NeedsEveryAvx512StateSaved) {
    for (std::uint64_t xcr0 : {0x27ULL, 0x47ULL, 0x87ULL, 0x67ULL, 0xA7ULL, 0xC7ULL}) {
        const processor_report r{13, OSXSAVE | AVX, LEAF7_AVX2 | LEAF7_AVX512, LEAF7_VBMI, xcr0};
        EXPECT_EQ(features_of(r), AVX2) << "XCR0 " << std::hex << xcr0;
        EXPECT_EQ(fastest_path(features_of(r)), in_this_build(path::avx2)) << "XCR0 " << std::hex << xcr0;
    }
}

// Every AArch64 processor has NEON: an AArch64 build runs its NEON kernels, and a
// build for another family, which holds none, the plain loop.
TEST(Detection, NeonLeadsToTheNeonKernelsWhereTheBuildHoldsThem) {
    EXPECT_EQ(fastest_path(NEON), in_this_build(path::neon));
#if defined(__aarch64__) || defined(_M_ARM64)
    EXPECT_EQ(processor_features(), std::uint32_t{NEON});
    EXPECT_EQ(fastest_path(), path::neon) << "an AArch64 build runs its NEON kernels";
#endif
}

// The words of the line with the given label of the first processor in
// /proc/cpuinfo ("flags" on x86, "Features" on AArch64); empty when there is none.
std::set<std::string> cpuinfo_words(const std::string& label) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(label, 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> flags;
        for (std::string w; words >> w;) flags.insert(w);
        return flags;
    }
    return {};
}

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
TEST(Processor, TheChosenPathIsTheOneTheOperatingSystemsReportCallsFor) {
    const std::set<std::string> flags = cpuinfo_words("flags");
    if (flags.empty()) GTEST_SKIP() << "no processor flags in /proc/cpuinfo here to check against";
    const auto has = [&flags](const char* flag) { return flags.count(flag) != 0; };

    const struct {
        feature f;
        const char* flag;
    } named[] = {{AVX2, "avx2"},         {AVX512F, "avx512f"},   {AVX512BW, "avx512bw"},
                 {AVX512DQ, "avx512dq"}, {AVX512VL, "avx512vl"}, {AVX512VBMI, "avx512vbmi"}};
    for (const auto& n : named) EXPECT_EQ((processor_features() & n.f) != 0, has(n.flag)) << n.flag;

    const bool avx512 = has("avx2") && has("avx512f") && has("avx512bw") && has("avx512dq") && has("avx512vl") &&
                        has("avx512vbmi");
    const path expected = avx512 ? path::avx512 : has("avx2") ? path::avx2 : path::plain;
    EXPECT_STREQ(name_of(fastest_path()), name_of(expected));
}
#elif defined(__aarch64__) || defined(_M_ARM64)
// Linux names AArch64's Advanced SIMD (NEON) "asimd". QEMU's user-mode emulation shows
// the host's /proc/cpuinfo, which has no such line on an x86 host: skipped there.
TEST(Processor, TheChosenPathIsTheOneTheOperatingSystemsReportCallsFor) {
    const std::set<std::string> features = cpuinfo_words("Features");
    if (features.empty()) GTEST_SKIP() << "no AArch64 processor features in /proc/cpuinfo here to check against";
    const bool asimd = features.count("asimd") != 0;
    EXPECT_EQ((processor_features() & NEON) != 0, asimd);
    EXPECT_STREQ(name_of(fastest_path()), name_of(asimd ? path::neon : path::plain));
}
#endif

}  // namespace
