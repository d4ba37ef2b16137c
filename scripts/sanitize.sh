#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the
# preset "asan", in build-asan/) and runs the whole CTest suite under them. A
# finding fails the run.
#   bash scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
cd "$root"
need_sets build tests x11 atspi

t=$SECONDS
cmake --preset asan >/dev/null
cmake --build --preset asan
stage_done "sanitizers: build" "$t"
ctest --preset asan "$@" </dev/null
