#!/usr/bin/env bash
# Makes docs/velvorn-window.png, the README's picture of the window: builds
# velvorn if needed, runs it on a private Xvfb with openbox, types a sample,
# presses "Calculate", checks the result through AT-SPI and saves the window.
#
# Installs what it needs with apt-get (as root) when it is missing.
# VELVORN_BUILD_DIR sets the build directory (default: build-release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
build=${VELVORN_BUILD_DIR:-$root/build-release}

need_packages cmake g++ ninja-build pkg-config qt6-base-dev libxcb1-dev fonts-dejavu-core \
  xvfb openbox xdotool wmctrl x11-utils imagemagick dbus at-spi2-core python3-gi gir1.2-atspi-2.0

[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target velvorn -j "$(build_jobs)"

work=$(mktemp -d "${TMPDIR:-/tmp}/velvorn-screenshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs"
E2E_STRICT=1 bash "$root/tests/e2e/person_screenshot.sh" "$build/calculator/velvorn" "$work" \
  "$root/docs/velvorn-window.png"
