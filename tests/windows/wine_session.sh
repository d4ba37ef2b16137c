#!/usr/bin/env bash
# shellcheck disable=SC2119 # e2e_ helpers with optional arguments, called without
# The session that the tests under Wine share: a private Xvfb with openbox and
# a fresh Wine prefix. CTest's fixture starts it before the first of them and
# stops it after the last (tests/windows/WineTests.cmake).
#
#   wine_session.sh start DIR WINE   starts it, leaves it running, records it in DIR
#   wine_session.sh run DIR COMMAND  runs COMMAND with its DISPLAY and WINEPREFIX
#   wine_session.sh stop DIR         ends what start started
#
# DIR/prefix-console is a second prefix, copied from the first at rest, for a
# test that ends every Wine process in its prefix. Should CTest itself end
# before the stop (killed, interrupted), the session ends with it.
set -u
cmd=${1-} dir=${2-}
[[ -n $dir ]] || { echo "usage: $0 start DIR WINE | run DIR COMMAND... | stop DIR" >&2; exit 2; }
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A pid recorded in DIR/pids, if that process is still the one started.
recorded_pid() {
  local pid
  pid=$(awk -v n="$1" '$1 == n { print $2 }' "$dir/pids" 2>/dev/null)
  [[ -n $pid ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$2" && echo "$pid"
}

# stop [SESSION]: ends the session; only the one named, if named.
stop() {
  local prefix pid wineserver
  [[ -z ${1-} || $1 == "$(awk '$1 == "session" { print $2 }' "$dir/pids" 2>/dev/null)" ]] || return 0
  wineserver=$(awk '$1 == "wineserver" { print $2 }' "$dir/pids" 2>/dev/null)
  for prefix in "$dir/prefix" "$dir/prefix-console"; do
    [[ -n $wineserver && -d $prefix ]] && WINEPREFIX=$prefix timeout 60 "$wineserver" -k >/dev/null 2>&1
  done
  for pid in "$(recorded_pid wm openbox)" "$(recorded_pid xvfb Xvfb)"; do
    [[ -n $pid ]] || continue
    kill -TERM "$pid" 2>/dev/null
    # Until it has gone (a few seconds at most), then for good.
    timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$dir/prefix" "$dir/prefix-console" "$dir/pids" "$dir/env" "$dir/keep"
}

case $cmd in
  run)
    [[ -f $dir/env ]] || { echo "no Wine session in $dir: its start failed or did not run" >&2; exit 1; }
    # shellcheck source=/dev/null
    source "$dir/env"
    exec "$@"
    ;;
  stop)
    stop "${1-}"
    exit 0
    ;;
  start) ;;
  *)
    echo "$0: unknown command '$cmd'" >&2
    exit 2
    ;;
esac

wine=${1-}
[[ -x $wine ]] || { echo "$0 start: no Wine at '$wine' (Debian: wine64; then configure again)" >&2; exit 1; }
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
[[ -x $wineserver ]] || wineserver=/usr/lib/wine/wineserver

stop # what an earlier run, ended before its stop, may have left
mkdir -p "$dir"
rm -f "$dir"/*.log "$dir/displayfd" "$dir/keep"

E2E_TIMEOUT=${E2E_TIMEOUT:-180} # Wine starts slowly on busy cores
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
E2E_TMP=$dir # where e2e_start_x keeps its logs
started=
trap '[[ -n $started ]] || stop' EXIT
e2e_require
session=$$.$EPOCHSECONDS
printf 'session %s\nwineserver %s\n' "$session" "$wineserver" >"$dir/pids"
e2e_start_x
printf 'xvfb %s\nwm %s\n' "$E2E_XVFB_PID" "$E2E_WM_PID" >>"$dir/pids"

export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "== a Wine prefix for the tests, on display $DISPLAY"
if ! timeout $((E2E_TIMEOUT * 3)) "$wine" wineboot -i >"$dir/wineboot.log" 2>&1; then
  echo "wineboot failed:"
  tail "$dir/wineboot.log"
  exit 1
fi
timeout "$E2E_TIMEOUT" "$wineserver" -w
cp -a "$WINEPREFIX" "$dir/prefix-console"

# One wineserver for the whole session, and one Windows program that stays (a
# command prompt reading a pipe that the watchdog below holds open), so that
# Wine's own processes (services, the desktop) stay up between the tests, as
# Windows' do. Started by a test, they would hold on to that test's output,
# and CTest would wait for them to end.
"$wineserver" -p >"$dir/wineserver.log" 2>&1
mkfifo "$dir/keep"
"$wine" cmd.exe <"$dir/keep" >"$dir/keeper.log" 2>&1 &

{
  printf 'export %s\n' "DISPLAY=$DISPLAY" "WINEPREFIX=$WINEPREFIX" "WINEDEBUG=$WINEDEBUG"
  printf 'export WINEDLLOVERRIDES=%q\n' "$WINEDLLOVERRIDES"
  printf 'unset WAYLAND_DISPLAY\n'
} >"$dir/env"

# CTest is this script's parent: when it ends, so does the session, stop or not.
setsid bash -c 'exec 9>"$3/keep"; tail --pid="$1" -f /dev/null; exec bash "$2" stop "$3" "$4"' \
  watchdog "$PPID" "$0" "$dir" "$session" \
  </dev/null >/dev/null 2>&1 &
# The first program in the prefix starts Wine's own processes, which the
# keeper then keeps: that must be a program of ours, whose output they may
# hold, not a test's. This one returns once they run and the desktop is there.
if ! timeout "$E2E_TIMEOUT" "$wine" cmd.exe /c ver >"$dir/warmup.log" 2>&1; then
  echo "Wine's processes did not start:"
  tail "$dir/warmup.log"
  exit 1
fi
started=1
echo "== Wine session ready: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
