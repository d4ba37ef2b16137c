#!/usr/bin/env bash
# Builds Velvorn for 64-bit Windows: velvorn.exe, statically linked, GUI
# subsystem, with the MinGW-w64 cross compiler, on the Win32 back end.
#
#   bash scripts/build-windows.sh
#
# Installs what it needs when missing (the cross compiler, binutils for
# Windows, cmake, ninja, GoogleTest's sources for the tests built with it).
# BUILD_DIR (default build-win) is where it builds; the program lands in
# $BUILD_DIR/calculator/velvorn.exe. Extra arguments are build targets (default
# velvorn; "all" for the tests too, as scripts/test-windows.sh does), or
# -DNAME=VALUE options for cmake (scripts/bench.sh: -DVELVORN_BENCH=ON).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-win}

# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$ROOT/scripts/packages.sh"
need_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build googletest g++

options=() targets=()
for arg in "$@"; do
  if [[ $arg == -D* ]]; then options+=("$arg"); else targets+=("$arg"); fi
done
((${#targets[@]})) || targets=(velvorn)

echo "== configuring $BUILD_DIR (MinGW-w64, Win32 back end)"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
echo "== building ${targets[*]}"
cmake --build "$BUILD_DIR" -j "$(build_jobs)" --target "${targets[@]}"
echo "== built $BUILD_DIR/calculator/velvorn.exe"
