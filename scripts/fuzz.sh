#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (the preset "fuzz", in
# build-fuzz/) and runs each for a bounded time from its committed seed corpus.
# A crash, a hang (-timeout), running out of memory or a leak fails the run; the
# input that did it is kept under build-fuzz/artifacts/ and the command to
# replay it printed.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}

# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
cd "$root" || exit 1
build=$(build_dir fuzz)
need_sets build fuzz || exit 1

t=$SECONDS
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz || exit 1
stage_done "fuzzers: build" "$t"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
failed=()
for target in format_inches edit_int tr_parse; do
  # New finds go to a corpus in the build folder; the seeds stay as committed.
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "== fuzz_$target: $seconds s"
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "$root/tests/fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$build/fuzz_$target.log"
    echo "fuzz_$target failed; replay with: $build/tests/fuzz/fuzz_$target $build/artifacts/$target-*"
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz_$target.log"
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no findings"
