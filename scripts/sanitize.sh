#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs the whole CTest suite under them. A finding fails the run.
#   bash scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-asan}

# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
jobs=$(build_jobs)
# What the whole suite needs, as scripts/test.sh installs it.
need_packages cmake g++ ninja-build pkg-config qt6-base-dev libxcb1-dev fonts-dejavu-core libgtest-dev libgmock-dev \
  xvfb openbox xdotool wmctrl x11-utils imagemagick dbus at-spi2-core python3-gi gir1.2-atspi-2.0 strace

t=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOOM_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs"
stage_done "sanitizers: build" "$t"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" </dev/null
