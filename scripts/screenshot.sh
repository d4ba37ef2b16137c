#!/usr/bin/env bash
# Makes docs/velvorn-window.png, the README's picture of the window: builds
# velvorn if needed, runs it on a private Xvfb with openbox, types a sample,
# presses "Calculate", checks the result through AT-SPI and saves the window.
#
# Installs what it needs with apt-get (as root) when it is missing. Builds as
# scripts/run.sh does (the preset "release").
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"

need_sets build x11 atspi
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
build=$(build_dir release)

work=$(mktemp -d "${TMPDIR:-/tmp}/velvorn-screenshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs"
E2E_STRICT=1 bash "$root/tests/e2e/person_screenshot.sh" "$build/calculator/velvorn" "$work" \
  "$root/docs/velvorn-window.png"
