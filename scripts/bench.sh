#!/usr/bin/env bash
# Velvorn's benchmarks.
#
#   bash scripts/bench.sh [-n RUNS] [--no-micro] [--no-linux] [--no-windows]
#
# 1. Start-up and memory: under one private Xvfb with a window manager, starts
#    the real velvorn and a bare Qt 6 window with the same twelve widgets
#    (bench/baseline.cpp) RUNS times each (default 30), interleaved so that
#    drift in the machine's load hits both alike. Each run is timed from fork
#    to its window being mapped and to its first drawing, then closed with
#    WM_DELETE_WINDOW; its peak resident memory comes from wait4.
#    Prints medians and quartiles, and the velvorn/baseline ratios: of the
#    medians, and run by run (run i of one against run i of the other). The
#    median run-by-run ratio is held against the goal (time <= 1.05x, memory
#    <= 1.10x) as PASS/FAIL; that verdict is information only: this script
#    fails only when it cannot measure.
#    Then one run of each under callgrind: instructions executed, start to close.
# 2. Per-call costs (Google Benchmark): FormatInches, ResultText, IMAGECLASS::Iml().
# 3. The Windows build under Wine, on the same X server: velvorn.exe against
#    bench/win32_baseline.cpp (the same window on the bare Win32 API, the same
#    manifest, statically linked alike), RUNS times each, alternated, under one
#    warm wineserver in a private prefix; the same figures and goal as in 1.
#
# It builds with the presets "bench" (in build-bench/) and "bench-windows" (in
# build-bench-windows/), or in VELVORN_BUILD_ROOT; raw figures land in
# build-bench/bench-results/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=30
MICRO=1 LINUX=1 WINDOWS=1
while (($#)); do
  case $1 in
    -n) RUNS=${2-}; shift $(($# > 1 ? 2 : 1)) ;;
    --no-micro) MICRO=0; shift ;;
    --no-linux) LINUX=0; shift ;;
    --no-windows) WINDOWS=0; shift ;;
    -h|--help) sed -n '2,27p' "$0"; exit 0 ;;
    *) echo "bench.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "bench.sh: -n wants a positive whole number, got '$RUNS'" >&2; exit 2; }

# --- tools -------------------------------------------------------------------
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$ROOT/scripts/packages.sh"
need_sets build x11 valgrind bench
if ((WINDOWS)); then need_sets windows wine; fi

# --- build -------------------------------------------------------------------
BUILD_DIR=$(build_dir bench)
WIN_BUILD=$(build_dir bench-windows)
echo "== building in $BUILD_DIR"
(cd "$ROOT" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
if ((WINDOWS)); then
  echo "== building in $WIN_BUILD"
  (cd "$ROOT" && cmake --preset bench-windows >/dev/null && cmake --build --preset bench-windows >/dev/null)
fi
VELVORN=$BUILD_DIR/calculator/velvorn
BASELINE=$BUILD_DIR/bench/velvorn_baseline
MAPWAIT=$BUILD_DIR/bench/mapwait
OUT=$BUILD_DIR/bench-results
mkdir -p "$OUT"

# --- a private X server and window manager -----------------------------------
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$ROOT/tests/e2e/lib.sh"
e2e_init # a private runtime folder, and everything started here ended on exit
E2E_TIMEOUT=30
e2e_start_x
work=$E2E_TMP
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

# --- start-up and memory -----------------------------------------------------
failures=0

# measure NAME TITLE PROGRAM RUN: one start, appended to $samples.
measure() {
  local line
  if line=$("$MAPWAIT" --timeout 30 "$2" "${@:3:$#-3}" 2>>"$work/mapwait.log"); then
    read -r map paint rss code <<<"$line"
    [[ ${!#} == warm ]] || printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "${!#}" "$map" "$paint" "$rss" "$code" >>"$samples"
  else
    failures=$((failures + 1))
    echo "   $1 run ${!#} failed: ${line:-no figures} ($(tail -n 1 "$work/mapwait.log"))" >&2
  fi
}

# alternate RUNS VELVORN... -- BASELINE...: both commands (with their window
# titles) RUNS times, in ABBA order so that neither always goes first; before
# that two runs of each, not counted, warm the caches. SETTLE is run before
# each start.
alternate() {
  local runs=$1 i
  shift
  local -a v=() b=()
  while [[ $1 != -- ]]; do v+=("$1"); shift; done
  shift
  b=("$@")
  for _ in 1 2; do
    $SETTLE; measure velvorn Velvorn "${v[@]}" warm
    $SETTLE; measure baseline "Velvorn Baseline" "${b[@]}" warm
  done
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
      $SETTLE; measure velvorn Velvorn "${v[@]}" "$i"
      $SETTLE; measure baseline "Velvorn Baseline" "${b[@]}" "$i"
    else
      $SETTLE; measure baseline "Velvorn Baseline" "${b[@]}" "$i"
      $SETTLE; measure velvorn Velvorn "${v[@]}" "$i"
    fi
  done
  if ((failures > runs / 5)); then
    echo "bench.sh: $failures of $((2 * runs)) runs failed; no figures. mapwait said:" >&2
    tail -n 20 "$work/mapwait.log" >&2
    exit 1
  fi
}

# summarise SAMPLES: median and quartiles per program and column, then the
# ratios of the medians and run by run, and the goal.
summarise() {
  python3 - "$1" "$failures" <<'PY'
import csv, statistics, sys

samples, failures = sys.argv[1], int(sys.argv[2])
with open(samples, newline="") as f:
    rows = list(csv.DictReader(f, delimiter="\t"))

def quartiles(values):
    """Q1, median, Q3, interpolated linearly between the sorted values."""
    if len(values) == 1:
        return values * 3
    return statistics.quantiles(values, n=4, method="inclusive")

def figures(program, column):
    return [float(r[column]) for r in rows if r["program"] == program and r[column] != "-"]

medians, paired = {}, {}
for column, label in (("map_ms", "start to window mapped (ms)"), ("paint_ms", "start to first drawing (ms)"),
                      ("maxrss_kib", "peak resident memory (KiB)")):
    print(f"{label}: median [Q1 .. Q3]")
    for program in ("velvorn", "baseline"):
        values = figures(program, column)
        if not values:
            medians[program, column] = -1
            print(f"  {program:<9} no figures")
            continue
        q1, med, q3 = quartiles(values)
        medians[program, column] = med
        print(f"  {program:<9} {med:9.1f}  [{q1:8.1f} .. {q3:8.1f}]  IQR {q3 - q1:7.1f}")
    base = medians["baseline", column]
    ratio = medians["velvorn", column] / base if base > 0 else -1
    # Runs i of both programs sat side by side: the median of their ratios
    # cancels slow drift in the load on the machine better than a ratio of medians.
    by_run = {(r["program"], r["run"]): float(r[column]) for r in rows if r[column] != "-"}
    ratios = [by_run["velvorn", run] / by_run["baseline", run] for run in {r["run"] for r in rows}
              if ("velvorn", run) in by_run and by_run.get(("baseline", run), 0) > 0]
    if ratios:
        q1, med, q3 = quartiles(ratios)
        paired[column] = med
        run_by_run = f"{med:.3f} [{q1:.3f} .. {q3:.3f}]"
    else:
        paired[column] = -1
        run_by_run = "none"
    print(f"  ratio velvorn/baseline  {ratio:.3f} of the medians; run by run {run_by_run}")
if failures:
    print(f"({failures} runs failed and are left out)")
time_goal = "PASS" if 0 <= paired["map_ms"] <= 1.05 else "FAIL"
memory_goal = "PASS" if 0 <= paired["maxrss_kib"] <= 1.10 else "FAIL"
print(f"goal, on the run-by-run ratios: time to mapped <= 1.05x baseline: {time_goal} ({paired['map_ms']:.3f}); "
      f"peak memory <= 1.10x baseline: {memory_goal} ({paired['maxrss_kib']:.3f})")
PY
}

if ((LINUX)); then
  samples=$OUT/startup.tsv failures=0 SETTLE=:
  printf 'program\trun\tmap_ms\tpaint_ms\tmaxrss_kib\texit\n' >"$samples"
  echo "== start-up and memory: $RUNS runs each on $DISPLAY (openbox)"
  alternate "$RUNS" "$VELVORN" -- "$BASELINE"
  summarise "$samples" | tee "$OUT/startup-summary.txt"
  echo "(raw figures: $samples)"
fi

# Instructions executed from start to close, counted by callgrind: free of the
# noise that other work on the machine puts into the times above, so a small
# cost of the layer shows here first.
if ((LINUX)) && command -v valgrind >/dev/null; then
  echo "== instructions executed, start to close (callgrind, one run each)"
  count() {
    "$MAPWAIT" --timeout 300 "$2" valgrind --tool=callgrind --callgrind-out-file="$OUT/callgrind.$1" "$3" \
      >/dev/null 2>>"$work/mapwait.log" || { echo "-"; return; }
    awk '/^summary:/ { print $2 }' "$OUT/callgrind.$1"
  }
  ir_velvorn=$(count velvorn Velvorn "$VELVORN")
  ir_baseline=$(count baseline "Velvorn Baseline" "$BASELINE")
  awk -v v="$ir_velvorn" -v b="$ir_baseline" 'BEGIN {
    printf "  velvorn   %12s\n  baseline  %12s\n", v, b
    if (v + 0 > 0 && b + 0 > 0) printf "  ratio velvorn/baseline  %.3f\n", v / b
  }' | tee -a "$OUT/startup-summary.txt"
  echo "(profiles: $OUT/callgrind.velvorn, $OUT/callgrind.baseline; read with callgrind_annotate)"
fi

# --- the Windows build under Wine ----------------------------------------------
if ((WINDOWS)); then
  WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
  WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  echo "== the Windows build under Wine: preparing a private prefix"
  timeout 300 "$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || { tail "$work/wineboot.log" >&2; exit 1; }
  timeout 60 "$WINESERVER" -w || true
  # One wineserver for every run, kept up between them; and one Windows
  # program that stays (a command prompt reading a pipe we hold open), so
  # that Wine's desktop process stays up too, as Windows' does: otherwise
  # each start would also pay for starting the desktop again.
  "$WINESERVER" -p
  mkfifo "$work/keep"
  "$WINE" cmd.exe <"$work/keep" >/dev/null 2>&1 &
  exec 9>"$work/keep"
  stop_wine() {
    exec 9>&-
    timeout 20 "$WINESERVER" -k 2>/dev/null || true
  }
  trap 'stop_wine; e2e_cleanup' EXIT
  cp "$WIN_BUILD/calculator/velvorn.exe" "$WIN_BUILD/bench/velvorn_baseline.exe" "$work/"
  # Wine finishes a process's end (its windows, the desktop's books) after
  # the process is gone: each start waits that out, so that no program is
  # timed against the end of the one before.
  settle() { sleep 0.5; }
  samples=$OUT/startup-windows.tsv failures=0 SETTLE=settle
  printf 'program\trun\tmap_ms\tpaint_ms\tmaxrss_kib\texit\n' >"$samples"
  echo "== Windows start-up and memory under Wine $("$WINE" --version): $RUNS runs each on $DISPLAY (openbox)"
  alternate "$RUNS" "$WINE" "$work/velvorn.exe" -- "$WINE" "$work/velvorn_baseline.exe"
  summarise "$samples" | tee "$OUT/startup-windows-summary.txt"
  echo "(raw figures: $samples; velvorn.exe $(stat -c %s "$work/velvorn.exe") bytes," \
    "velvorn_baseline.exe $(stat -c %s "$work/velvorn_baseline.exe") bytes)"
  stop_wine
fi

# --- per-call costs ----------------------------------------------------------
if ((MICRO)); then
  echo "== per-call costs (Google Benchmark, offscreen)"
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/velvorn_micro" --benchmark_min_time=0.2 \
    --benchmark_out="$OUT/micro.json" --benchmark_out_format=json
fi
