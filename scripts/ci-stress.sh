#!/usr/bin/env bash
# Runs CI as a small machine under load would: `.ci/run` in a fresh clone of
# this repository's committed HEAD, pinned to two cores (taskset) with
# `stress-ng --cpu 2` pinned to the same cores beside it, with no display and
# no standard input. Prints the wall time of each stage of every run and ends
# with a table of them; exit code 0 only if every run passed.
#
#   bash scripts/ci-stress.sh [-n RUNS] [-c CPUS] [--no-load]
#
#   -n RUNS     runs one after the other, each in a clone of its own (default 1)
#   -c CPUS     the cores, as taskset takes them (default 0,1)
#   --no-load   no stress-ng: the same pinning on otherwise idle cores
#
# Uncommitted changes are not in the clone. Each run's log is kept in
# out/ci-stress/; the clone, with its builds, is removed after the run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"

runs=1 cpus=0,1 load=yes
while (($#)); do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -c) cpus=$2; shift 2 ;;
    --no-load) load=; shift ;;
    *) sed -n '2,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "ci-stress: -n wants a whole number, not '$runs'" >&2; exit 2; }

need_sets stress
commit=$(git -C "$root" rev-parse HEAD)
[[ -z $(git -C "$root" status --porcelain --untracked-files=no) ]] ||
  echo "ci-stress: uncommitted changes in $root are not tested; testing $commit"
ncpus=$(taskset -c "$cpus" nproc)
logs=$root/out/ci-stress
mkdir -p "$logs"
stamp=$(date +%Y%m%d-%H%M%S)

hog=
work=
cleanup() {
  if [[ -n $hog ]]; then
    kill "$hog" 2>/dev/null
    wait "$hog" 2>/dev/null
  fi
  [[ -z $work ]] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

declare -a summary=()
failed=0
for ((run = 1; run <= runs; ++run)); do
  work=$(mktemp -d "${TMPDIR:-/tmp}/velvorn-ci.XXXXXX")
  log=$logs/$stamp-run$run.log
  git clone -q --no-local "$root" "$work/repo"
  git -C "$work/repo" checkout -q --detach "$commit"

  if [[ -n $load ]]; then
    # As many hogs as cores; it stops by itself should this script be killed.
    taskset -c "$cpus" stress-ng --cpu "$ncpus" --timeout 3h >/dev/null 2>&1 &
    hog=$!
  fi
  echo "== run $run of $runs: $commit on cores $cpus${load:+ beside stress-ng --cpu $ncpus}; log: $log"
  start=$SECONDS
  rc=0
  (cd "$work/repo" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u VELVORN_BUILD_ROOT CI=true taskset -c "$cpus" bash .ci/run) \
    </dev/null >"$log" 2>&1 || rc=$?
  total=$((SECONDS - start))
  if [[ -n $hog ]]; then
    kill "$hog" 2>/dev/null
    wait "$hog" 2>/dev/null
    hog=
  fi
  rm -rf "$work"
  work=

  stages=$(sed -n 's/^== stage \(.*\): \([0-9]*\) s$/\1 \2 s/p' "$log" | paste -sd ';' | sed 's/;/; /g')
  result=passed
  ((rc == 0)) || { result="FAILED (exit code $rc)"; failed=$((failed + 1)); }
  grep -E '^== stage ' "$log" | sed 's/^/   /'
  echo "   .ci/run: $total s, $result"
  ((rc == 0)) || grep -E '^FAIL|\*\*\*Failed|Failed  |tests failed' "$log" | head -n 20 | sed 's/^/   /'
  summary+=("run $run: $result, $total s: $stages")
done

echo "== ci-stress: $runs run(s) on cores $cpus${load:+ under load}, $failed failed"
printf '%s\n' "${summary[@]}"
((failed == 0))
