#!/usr/bin/env bash
# Builds Velvorn for 64-bit Windows: velvorn.exe, statically linked, GUI
# subsystem, with the MinGW-w64 cross compiler, on the Win32 back end (the
# preset "windows").
#
#   bash scripts/build-windows.sh [TARGET...]
#
# Installs what it needs when missing (the cross compiler, binutils for
# Windows, cmake, ninja, GoogleTest's sources for the tests built with it).
# Builds in build-windows/ (or VELVORN_BUILD_ROOT/build-windows/); the program
# lands in build-windows/calculator/velvorn.exe. Arguments are build targets
# (default velvorn; "all" for the tests too).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
cd "$root"
need_sets windows

cmake --preset windows >/dev/null
cmake --build --preset windows --target "${@:-velvorn}"
echo "== built $(build_dir windows)/calculator/velvorn.exe"
