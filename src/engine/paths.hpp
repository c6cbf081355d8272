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

inline constexpr kernel_set AVX512_KERNELS{avx512::generate, avx512::positions, avx512::scan, avx512::build_rows};
inline constexpr kernel_set AVX2_KERNELS{avx2::generate, avx2::positions, avx2::scan, avx2::build_rows};
// The plain loops, which no path runs: the reference every other kernel set is tested against.
inline constexpr kernel_set REFERENCE_KERNELS{reference::generate, reference::positions, reference::scan,
                                              reference::build_rows};

struct path_info {
    path id;
    const char* name;
    std::uint32_t needs;       // the features (cpu.hpp) the processor must have
    const kernel_set* kernels; // none for the portable path, which runs the plain trial loop
};

// Every path, the fastest first: the engine runs the first that the processor can.
inline constexpr path_info PATHS[] = {
    {path::avx512, "avx512", AVX2 | AVX512F | AVX512BW | AVX512DQ | AVX512VL | AVX512VBMI, &AVX512_KERNELS},
    {path::avx2, "avx2", AVX2, &AVX2_KERNELS},
    {path::portable, "portable", 0, nullptr},
};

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
