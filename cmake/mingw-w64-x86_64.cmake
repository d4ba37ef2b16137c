# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads:
# std::thread and std::mutex need them).
#   cmake --preset windows   (CMakePresets.json)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LOOM_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LOOM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LOOM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LOOM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LOOM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns falsely on std::string's operator+ at -O3 (GCC bug 105329), in
# MinGW's library headers as much as in ours.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# One self-contained .exe: no libstdc++/libgcc/winpthread DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and CTest) run under Wine. find_program runs before the root
# path applies to programs (mode NEVER above), so the host's wine is found.
find_program(LOOM_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(LOOM_WINE64 NAMES wine64 wine)
if(LOOM_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LOOM_WINE64})
endif()
