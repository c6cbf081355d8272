# Cross-builds the Linux programs for AArch64 on Debian (g++-aarch64-linux-gnu) and
# runs them under QEMU's user-mode emulation (qemu-user) for the tests:
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 -j2 && ctest --test-dir build-arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(HANDSIM_AARCH64_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${HANDSIM_AARCH64_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${HANDSIM_AARCH64_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${HANDSIM_AARCH64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs link dynamically against the cross compiler's C and C++ runtimes,
# which QEMU finds under that same folder (-L).
find_program(HANDSIM_QEMU_AARCH64 qemu-aarch64)
if(HANDSIM_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HANDSIM_QEMU_AARCH64} -L ${CMAKE_FIND_ROOT_PATH})
endif()
