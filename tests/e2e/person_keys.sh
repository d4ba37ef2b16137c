#!/bin/bash
# A key held down on the focused "Calculate" while the machine is busy: it
# calculates once, when it goes down, however long it is held and however
# late the program reads the key's auto-repeats. During the hold the fabric
# count is changed (through AT-SPI, as voice input would); a repeat taken for
# a new press would calculate again and show the new count's result.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
no_count=$'Fabric Count: enter a whole number.\n'

# The key this test holds, released on any exit; the trap lib.sh and
# person_lib.sh set stays and runs after it.
held=
release_held() {
  [[ -n $held && -n ${DISPLAY:-} ]] && xdotool keyup "$held" 2>/dev/null
  held=
}
eval "set -- $(trap -p EXIT)"
keys_prev_exit=${3:-}
trap 'release_held; eval "$keys_prev_exit"' EXIT

# Load: the X server, the window manager and the program share one core with
# a busy loop. The server then often gets to send a repeat's release before
# its press, and Qt leaves the pair unmarked. The loop ends with the test.
hog() {
  local cpus cpu pid
  cpus=$(taskset -pc "$E2E_APP_PID" | sed 's/.*: //')
  cpu=${cpus##*,}
  cpu=${cpu##*-}
  for pid in "$E2E_XVFB_PID" "$E2E_WM_PID" "$E2E_APP_PID"; do
    taskset -a -pc "$cpu" "$pid" >/dev/null || die "cannot move process $pid onto core $cpu"
  done
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  E2E_PIDS+=("$!")
}

# The key events the X server sends the window, read by xev beside the program.
xev_log=$E2E_TMP/xev.log
presses() { grep -c "^KeyPress event" "$xev_log" 2>/dev/null || true; }
presses_reach() { (($(presses) >= $1)); }

fabric() {
  type_into "Fabric Count" "$1" "$1" >/dev/null || die "Fabric Count does not show $(quoted "$1")"
}

person_start
type_into "Stitch Width" 100 100 >/dev/null &&
  type_into "Stitch Height" 70 70 >/dev/null &&
  type_into "Each stitch covers" 1 1 >/dev/null &&
  type_into "Extra fabric on each side" 3 3 >/dev/null || die "could not fill the fields"

stdbuf -oL xev -id "$E2E_WIN" -event keyboard >"$xev_log" 2>&1 &
E2E_PIDS+=("$!")
hog

for key in space Return; do
  fabric ""
  focus_field "Extra fabric on each side"
  xdotool key Tab
  at wait-focus button >/dev/null || die "Tab from the last field did not reach Calculate"
  xdotool key "$key"
  expect_result "$key: one press calculates" "$no_count"
  out=$(at set-text "Fabric Count" 14) && [[ $out == 14 ]] || die "Fabric Count did not take 14 through AT-SPI: $out"
  at wait-focus button >/dev/null || die "setting the count took the focus from Calculate"

  start=$(presses)
  held=$key
  xdotool keydown "$key"
  expect_result "$key held: the push calculates on the way down" "$basic"
  # Until the server has repeated the key, the hold proves nothing.
  e2e_until 60 presses_reach $((start + 4)) || die "$key held: the X server sent no auto-repeats"
  out=$(at set-text "Fabric Count" "") && [[ -z $out ]] || die "Fabric Count did not empty through AT-SPI: $out"
  changed=$(presses)
  e2e_until 60 presses_reach $((changed + 5)) || die "$key held: no auto-repeats after the count changed"
  at wait-pressed yes 2>/dev/null && ok "$key held: the button reads as pressed" ||
    not_ok "$key held: the button does not read as pressed"
  read_result shown
  [[ $shown == "$basic" ]] && ok "$key held through $(($(presses) - start - 1)) repeats: calculated once" ||
    not_ok "$key held: the repeats calculated again, showing $(quoted "$shown")"

  xdotool keyup "$key"
  held=
  at wait-pressed no 2>/dev/null && ok "$key released: the button reads as up" ||
    not_ok "$key released: the button still reads as pressed"
  read_result shown
  [[ $shown == "$basic" ]] && ok "$key released: the release calculates nothing" ||
    not_ok "$key released: the result area shows $(quoted "$shown")"
  xdotool key "$key"
  expect_result "$key: the next press calculates with the count as it is now" "$no_count"
done

e2e_expect_nothing_held "after both keys were released"

close_and_expect_exit_0 alt+F4
person_finish
