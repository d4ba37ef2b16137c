#!/usr/bin/env bash
# Builds Velvorn for Windows with its tests (the preset "windows", in
# build-windows/) and runs them under Wine with CTest, with no display and no
# standard input:
# - velvorn.exe as the MinGW binutils read it: PE32+ for x86-64, the GUI
#   subsystem, no MinGW DLLs, stripped, its manifest and version information;
# - the layer's tests that need no window system and the Win32 back end's own,
#   each under Wine;
# - the real velvorn.exe on a private Xvfb with openbox, seen from outside by
#   tests/windows/inspect.exe: its window, typing and "Calculate", BM_CLICK
#   from another process, maximised, closed by WM_CLOSE and by the window
#   manager, --export-tr (from a console too) and translation files beside it
#   (tests/windows/velvorn_exe.sh).
# CTest's fixture starts the X server, the window manager and a fresh Wine
# prefix before those tests and ends them after (tests/windows/wine_session.sh).
# Every wait polls until its deadline (E2E_TIMEOUT, 180 s by default).
#
#   bash scripts/test-windows.sh [extra ctest arguments]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
cd "$root"
exec </dev/null
need_sets windows wine x11

t=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows
stage_done "windows: build" "$t"
ctest --preset windows "$@"
