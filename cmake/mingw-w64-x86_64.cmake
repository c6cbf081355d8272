# Cross-builds the Windows programs on Debian with MinGW-w64 (g++-mingw-w64-x86-64),
# linked statically, and runs them under Wine (wine) for the tests:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
#   cmake --build build-windows -j2 && ctest --test-dir build-windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HANDSIM_MINGW_PREFIX x86_64-w64-mingw32)
# The compilers with POSIX threads: with GCC 12, the Win32 thread model has no
# std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${HANDSIM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HANDSIM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HANDSIM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HANDSIM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL beyond Windows' own: the C++ and GCC runtimes go into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(HANDSIM_WINE NAMES wine wine64)
if(HANDSIM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HANDSIM_WINE})
endif()
