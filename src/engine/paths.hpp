// The engine's paths, listed once: each path's name, the instruction sets the
// processor must have for it, and its kernels. The engine, its tests and the
// benchmark all go through this list.
#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "engine/cpu.hpp"
#include "engine/engine.hpp"
#include "engine/kernels.hpp"

namespace engine {

// Each kernel set lists the tables it builds in the order it prefers them
// (kernels.hpp); a game none of them decides runs on the plain loop.

// The plain loops, which no path runs: the reference every other kernel set is tested against.
inline constexpr kernel_set REFERENCE_KERNELS{reference::generate, reference::positions, reference::scan,
                                              reference::build_rows, SMALL_CODES_FIRST, true};

// The kernel sets of the processor family a build is for (CMakeLists.txt defines
// ENGINE_HAS_ for each); the paths of the others have none, and never run.
#ifdef ENGINE_HAS_AVX512
inline constexpr kernel_set AVX512_KERNELS{avx512::generate, avx512::positions, avx512::scan, avx512::build_rows,
                                          COUNTS_TO_3_FIRST, true};
inline constexpr const kernel_set* AVX512_BUILT = &AVX512_KERNELS;
#else
inline constexpr const kernel_set* AVX512_BUILT = nullptr;
#endif
#ifdef ENGINE_HAS_AVX2
// Tables by kind counts are left to the plain loop, which runs them faster than
// AVX2's gather of 8 lanes (docs/engine.md): the list stops before them.
inline constexpr kernel_set AVX2_KERNELS{avx2::generate, avx2::positions, avx2::scan, avx2::build_rows,
                                        first_of(SMALL_CODES_FIRST, 4), true};
inline constexpr const kernel_set* AVX2_BUILT = &AVX2_KERNELS;
#else
inline constexpr const kernel_set* AVX2_BUILT = nullptr;
#endif
#ifdef ENGINE_HAS_NEON
// COUNTS_TO_3 first, kind counts left out; small codes built but never preferred.
inline constexpr table_order NEON_ORDER{
    {table_index::kind_set, table_index::counts_to_3, table_index::own_codes, table_index::small_codes}, 4};
inline constexpr kernel_set NEON_KERNELS{neon::generate, neon::positions, neon::scan, neon::build_rows,
                                         NEON_ORDER, true};
inline constexpr const kernel_set* NEON_BUILT = &NEON_KERNELS;
#else
inline constexpr const kernel_set* NEON_BUILT = nullptr;
#endif
#ifdef ENGINE_HAS_WASM128
// Kind sets under the smaller rule only: the plain loop runs the other games faster
// in WebAssembly (docs/engine.md), so the module does not carry their tables.
inline constexpr kernel_set WASM128_KERNELS{wasm128::generate, wasm128::positions, wasm128::scan,
                                            wasm128::build_rows, first_of(SMALL_CODES_FIRST, 1), false};
inline constexpr const kernel_set* WASM128_BUILT = &WASM128_KERNELS;
#else
inline constexpr const kernel_set* WASM128_BUILT = nullptr;
#endif

struct path_info {
    path id;
    const char* name;
    std::uint32_t needs;        // the features (cpu.hpp) the processor must have
    const kernel_set* kernels;  // none for the plain loop, and for paths this build holds no kernels for
};

inline constexpr std::uint32_t AVX512_FEATURES = AVX2 | AVX512F | AVX512BW | AVX512DQ | AVX512VL | AVX512VBMI;

// Every path, the fastest first as measured (docs/engine.md): the engine runs the
// first that the processor can.
inline constexpr path_info PATHS[] = {
    {path::avx512, "avx512", AVX512_FEATURES, AVX512_BUILT},
    {path::avx2, "avx2", AVX2, AVX2_BUILT},
    {path::neon, "neon", NEON, NEON_BUILT},
    {path::wasm128, "wasm128", WASM_SIMD128, WASM128_BUILT},
    {path::plain, "plain", 0, nullptr},
};

// The plain loop's name before it was called so, which --engine still takes.
inline constexpr const char* PLAIN_FORMER_NAME = "portable";

// A path's entry in PATHS, where every path has one (checked below): no path ever
// gets another's.
constexpr const path_info& info_of(path p) {
    for (const path_info& i : PATHS) {
        if (i.id == p) return i;
    }
    throw std::invalid_argument("a path missing from PATHS");
}

// Every path of the enum once: one missing from PATHS makes info_of throw, which a
// constant expression cannot, and so stops the build here.
constexpr bool lists_every_path() {
    for (int p = 0; p < static_cast<int>(path::count); ++p) {
        if (info_of(static_cast<path>(p)).id != static_cast<path>(p)) return false;
    }
    return std::size(PATHS) == static_cast<std::size_t>(path::count);
}
static_assert(lists_every_path(), "PATHS lists every path once");

}  // namespace engine
