# shellcheck shell=bash
# shellcheck disable=SC2034 # the E2E_ results are read by the sourcing script
# Helpers for tests that drive the real program as a person would: a private
# X server (Xvfb) with a window manager (openbox), the program started on it,
# its window found, clicked, typed into, photographed and closed.
#
# Use:  source "$(dirname "$0")/lib.sh"
#       e2e_init                     # temp dir, cleanup on exit
#       e2e_require                  # skips (exit 77) or fails without the tools
#       e2e_start_x                  # exports DISPLAY
#       e2e_start_app "$bin" args... # sets E2E_APP_PID
#       e2e_wait_window "$E2E_APP_PID"   # sets E2E_WIN
#       e2e_close "$E2E_WIN"; e2e_wait_exit "$E2E_APP_PID"   # sets E2E_EXIT_CODE
#
# Every wait polls a condition until a deadline of E2E_TIMEOUT seconds
# (default 60: a start under the sanitizers on two busy cores takes seconds,
# and a passing wait ends as soon as its condition holds); none sleeps for a
# guessed time. Everything started here is ended when the script exits,
# however it exits.
#
# Windows are closed through the window manager (e2e_close), not with key
# chords. Where a chord is itself under test, e2e_chord presses it and checks
# that it leaves no key down; e2e_finish checks that nothing is left held.
#
# E2E_STRICT=1 (set by scripts/test.sh, which installs the tools) turns a
# missing tool into a failure instead of a skip.

set -u

E2E_TIMEOUT=${E2E_TIMEOUT:-60}
E2E_SKIP=77 # CTest's SKIP_RETURN_CODE for these tests

E2E_TMP=
E2E_XVFB_PID=
E2E_WM_PID=
E2E_APP_PID=
E2E_WIN=
E2E_EXIT_CODE=
E2E_FAILURES=0
E2E_PIDS=() # programs started with e2e_start_app, ended on exit
E2E_APP_ENV=() # NAME=VALUE settings for the programs e2e_start_app starts
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# e2e_fail MESSAGE: reports a failed check; the test goes on and fails at the end.
e2e_fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# e2e_die MESSAGE: reports a failure after which nothing else can be checked.
e2e_die() {
  e2e_fail "$*"
  exit 1
}

# e2e_expect_eq WHAT EXPECTED ACTUAL
e2e_expect_eq() {
  [[ $2 == "$3" ]] || e2e_fail "$1: expected [$2], got [$3]"
}

# e2e_finish: the test's exit: 0 only when no check failed and no key or
# mouse button is left held on the test's X server.
e2e_finish() {
  if [[ -n $E2E_XVFB_PID ]] && e2e_running "$E2E_XVFB_PID"; then
    e2e_expect_nothing_held "at the end of the test"
  fi
  if ((E2E_FAILURES)); then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# e2e_skip REASON: ends a test that cannot make its input happen: a skip
# (exit 77) with the reason, or a failure if a check has failed already.
e2e_skip() {
  ((E2E_FAILURES == 0)) || e2e_die "and then: $*"
  echo "SKIPPED: $*" >&2
  exit "$E2E_SKIP"
}

# e2e_init: makes the private temp dir and arranges the cleanup.
e2e_init() {
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/velvorn-e2e.XXXXXX") || exit 1
  # Qt wants a private runtime dir; one per test keeps parallel tests apart.
  chmod 700 "$E2E_TMP"
  export XDG_RUNTIME_DIR=$E2E_TMP
  trap e2e_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# e2e_require [COMMAND:PACKAGE...]: the X tools these helpers use, plus the
# given ones. A missing one skips the test (exit 77), or fails it under
# E2E_STRICT=1.
e2e_require() {
  local need=(Xvfb:xvfb openbox:openbox xdotool:xdotool wmctrl:wmctrl xwininfo:x11-utils
    xprop:x11-utils import:imagemagick compare:imagemagick identify:imagemagick python3:python3 "$@")
  local item missing=()
  for item in "${need[@]}"; do
    command -v "${item%%:*}" >/dev/null 2>&1 || missing+=("${item%%:*} (Debian package ${item#*:})")
  done
  ((${#missing[@]})) || return 0
  local msg="missing ${missing[*]}; bash scripts/test.sh installs them"
  if [[ ${E2E_STRICT:-0} == 1 ]]; then
    e2e_die "$msg"
  fi
  echo "SKIPPED: $msg" >&2
  exit "$E2E_SKIP"
}

# e2e_now_ms: milliseconds on a clock that only moves forward within the test.
e2e_now_ms() {
  local t=$EPOCHREALTIME
  echo $((${t%[.,]*} * 1000 + 10#${t#*[.,]} / 1000))
}

# e2e_until SECONDS COMMAND...: runs COMMAND until it succeeds; returns 1 if it
# has not succeeded when SECONDS have passed.
e2e_until() {
  local deadline=$(($(e2e_now_ms) + $1 * 1000))
  shift
  until "$@"; do
    (($(e2e_now_ms) < deadline)) || return 1
    sleep 0.05 # the polling interval, not a wait for anything
  done
}

# e2e_running PID: true while the process runs (a zombie has ended).
e2e_running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# e2e_stop PID: asks the process to end, then kills it if it has not within
# a few seconds, and reaps it.
e2e_stop() {
  [[ -n $1 ]] || return 0
  if e2e_running "$1"; then
    kill -TERM "$1" 2>/dev/null
    e2e_until 5 eval '! e2e_running '"$1" || kill -KILL "$1" 2>/dev/null
  fi
  wait "$1" 2>/dev/null
  return 0
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do e2e_stop "$pid"; done
  e2e_stop "$E2E_WM_PID"
  e2e_stop "$E2E_XVFB_PID"
  [[ -n $E2E_TMP ]] && rm -rf "$E2E_TMP"
}

# e2e_start_x [SCREEN]: a private Xvfb on a free display (SCREEN defaults to
# 1280x1024x24) and openbox on it, both ready when this returns. Exports DISPLAY.
e2e_start_x() {
  local screen=${1:-1280x1024x24} num=
  mkfifo "$E2E_TMP/displayfd"
  # Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$E2E_TMP/displayfd" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  read -r -t "$E2E_TIMEOUT" num <"$E2E_TMP/displayfd"
  if [[ ! $num =~ ^[0-9]+$ ]]; then
    cat "$E2E_TMP/xvfb.log" >&2
    e2e_die "Xvfb did not start within ${E2E_TIMEOUT}s"
  fi
  export DISPLAY=:$num
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM

  openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
  E2E_WM_PID=$!
  # Until the window manager runs, windows are neither placed nor closable.
  if ! e2e_until "$E2E_TIMEOUT" eval 'wmctrl -m >/dev/null 2>&1'; then
    cat "$E2E_TMP/wm.log" >&2
    e2e_die "openbox did not start within ${E2E_TIMEOUT}s on $DISPLAY"
  fi
}

# e2e_start_app PROGRAM [ARGS...]: starts it in the background with no input;
# its output goes to $E2E_TMP/app.out and app.err (see e2e_app_output).
e2e_start_app() {
  env "${E2E_APP_ENV[@]}" "$@" </dev/null >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.err" &
  E2E_APP_PID=$!
  E2E_PIDS+=("$E2E_APP_PID")
}

# e2e_app_output: what the last program started printed, for failure reports.
e2e_app_output() {
  sed 's/^/  program stdout: /' "$E2E_TMP/app.out" >&2
  sed 's/^/  program stderr: /' "$E2E_TMP/app.err" >&2
}

# e2e_visible_windows PID: ids of the process's mapped windows that the window
# manager manages (decimal, one a line).
e2e_visible_windows() {
  local id managed
  managed=$(wmctrl -l 2>/dev/null) || return 0
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    grep -qi "^$(printf '0x%08x' "$id") " <<<"$managed" && echo "$id"
  done
}

_e2e_window_found() {
  E2E_WIN=$(e2e_visible_windows "$1" | head -n 1)
  [[ -n $E2E_WIN ]] || ! e2e_running "$1"
}

# e2e_wait_window PID: waits until the process shows a mapped window that the
# window manager manages; sets E2E_WIN. Fails the test if the process ends or
# the deadline passes first.
e2e_wait_window() {
  E2E_WIN=
  if ! e2e_until "$E2E_TIMEOUT" _e2e_window_found "$1"; then
    e2e_app_output
    e2e_die "no window from process $1 within ${E2E_TIMEOUT}s"
  fi
  if [[ -z $E2E_WIN ]]; then
    wait "$1"
    echo "  exit code $?" >&2
    e2e_app_output
    e2e_die "process $1 ended without showing a window"
  fi
}

# e2e_wait_exit PID: waits until the process ends; sets E2E_EXIT_CODE. Returns
# 1 (and leaves the process running) if it has not ended within the deadline.
e2e_wait_exit() {
  E2E_EXIT_CODE=
  e2e_until "$E2E_TIMEOUT" eval '! e2e_running '"$1" || return 1
  wait "$1"
  E2E_EXIT_CODE=$?
}

# e2e_close WINDOW: the window manager's close request, as the title bar's
# close button sends it: openbox passes WM_DELETE_WINDOW to the program
# (unlike `xdotool windowclose`, which destroys the window under it).
e2e_close() {
  wmctrl -i -c "$(printf '0x%08x' "$1")"
}

# e2e_held: the keys and mouse buttons held down on the X server, one a line
# ("key Alt_L", "button 1"); nothing when none is.
e2e_held() {
  /usr/bin/python3 "$E2E_LIB_DIR/xheld.py"
}

# e2e_release_held: releases every key and button held down; returns 1 if
# some are still down afterwards.
e2e_release_held() {
  /usr/bin/python3 "$E2E_LIB_DIR/xheld.py" --release >/dev/null
}

# e2e_expect_nothing_held WHEN: fails the test if a key or button is down,
# and releases it, so that it cannot reach the next window that gets the focus.
e2e_expect_nothing_held() {
  local held rc=0
  held=$(e2e_held) || rc=$?
  ((rc == 0)) && return 0
  ((rc == 1)) || { e2e_fail "could not read the X server's keyboard and mouse state $1"; return 0; }
  e2e_fail "held down on the X server $1: ${held//$'\n'/, }"
  e2e_release_held || e2e_fail "could not release what is held: $(e2e_held | paste -sd ' ')"
}

# e2e_chord CHORD: presses a key chord such as alt+F4 as a person does
# (xdotool key: each key down, then each up), releases each of its keys once
# more (releasing a key that is up changes nothing) and checks that no key is
# still down.
e2e_chord() {
  local keys
  IFS=+ read -r -a keys <<<"$1"
  xdotool key "$1"
  xdotool keyup "${keys[@]}"
  e2e_expect_nothing_held "after the chord $1"
}

# e2e_double_click_interval MS: the programs started after this join two
# presses up to MS apart into a double click. Qt reads that interval from the
# KDE settings when its KDE theme is chosen, as on a KDE desktop; nothing else
# is set there, but that theme's own palette changes the window's colours
# (same layout and sizes): for tests that read texts, not pictures. The
# setting holds for this test only.
e2e_double_click_interval() {
  mkdir -p "$E2E_TMP/config"
  printf '[KDE]\nDoubleClickInterval=%d\n' "$1" >"$E2E_TMP/config/kdeglobals"
  E2E_APP_ENV+=(QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$E2E_TMP/config")
}

# e2e_activate WINDOW: raises and focuses it, returning once it is active.
e2e_activate() {
  timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    e2e_die "window $1 did not become active within ${E2E_TIMEOUT}s"
}

# e2e_title WINDOW: its title.
e2e_title() {
  xdotool getwindowname "$1"
}

# e2e_size WINDOW: "WIDTH HEIGHT" of its client area.
e2e_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }'
}

# e2e_map_state WINDOW: IsViewable, IsUnviewable or IsUnMapped.
e2e_map_state() {
  xwininfo -id "$1" | awk '/Map State:/ { print $3 }'
}

# e2e_min_size WINDOW: "WIDTH HEIGHT" of the minimum size the program asks the
# window manager for; empty if it asks for none.
e2e_min_size() {
  xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p'
}

# e2e_click WINDOW X Y: moves the pointer to X,Y inside the window and clicks,
# through the X server's test extension, as a real mouse would.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# e2e_type TEXT: types TEXT into the focused window as real key presses.
e2e_type() {
  xdotool type --delay 5 -- "$1"
}

# e2e_screenshot WINDOW FILE: the window's contents as a PNG file.
e2e_screenshot() {
  import -window "$1" "$2"
}

# e2e_diff A B: how many pixels differ between two images; a large number if
# their sizes differ or one cannot be read.
e2e_diff() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1)
  [[ $n =~ ^[0-9]+$ ]] && echo "$n" || echo 999999999
}

_e2e_stable_shot() {
  local win=$1 file=$2 colors
  e2e_screenshot "$win" "$E2E_TMP/shot.png" 2>/dev/null || return 1
  colors=$(identify -format %k "$E2E_TMP/shot.png" 2>/dev/null)
  # A window not painted yet is one flat colour.
  if ((${colors:-0} > 2)) && [[ -f $E2E_TMP/prev.png ]] &&
    (($(e2e_diff "$E2E_TMP/prev.png" "$E2E_TMP/shot.png") == 0)); then
    mv "$E2E_TMP/shot.png" "$file"
    return 0
  fi
  mv "$E2E_TMP/shot.png" "$E2E_TMP/prev.png"
  return 1
}

# e2e_wait_painted WINDOW FILE: waits until two screenshots in a row are the
# same and not blank, and keeps that one in FILE.
e2e_wait_painted() {
  rm -f "$E2E_TMP/prev.png"
  e2e_until "$E2E_TIMEOUT" _e2e_stable_shot "$1" "$2" ||
    e2e_die "window $1 did not settle into a painted picture within ${E2E_TIMEOUT}s"
}

_e2e_shot_near() {
  local win=$1 ref=$2 limit=$3 how=$4
  e2e_screenshot "$win" "$E2E_TMP/near.png" 2>/dev/null || return 1
  E2E_LAST_DIFF=$(e2e_diff "$ref" "$E2E_TMP/near.png")
  if [[ $how == like ]]; then
    ((E2E_LAST_DIFF <= limit))
  else
    ((E2E_LAST_DIFF > limit))
  fi
}

# e2e_wait_like WINDOW REFERENCE MAX_PIXELS: waits until the window's picture
# differs from REFERENCE in at most MAX_PIXELS pixels (a blinking text cursor
# is a few). Returns 1 at the deadline; E2E_LAST_DIFF holds the last count.
e2e_wait_like() {
  e2e_until "$E2E_TIMEOUT" _e2e_shot_near "$1" "$2" "$3" like
}

# e2e_wait_unlike WINDOW REFERENCE MIN_PIXELS: waits until the window's picture
# differs from REFERENCE in more than MIN_PIXELS pixels. Returns 1 at the
# deadline; E2E_LAST_DIFF holds the last count.
e2e_wait_unlike() {
  e2e_until "$E2E_TIMEOUT" _e2e_shot_near "$1" "$2" "$3" unlike
}
