#!/bin/bash
# Every way a person presses "Calculate": Space, Enter and keypad Enter on the
# focused button, the mouse held down, a double click. Each press calculates
# on the way down. Between presses the fabric count switches between 14 and
# empty, so each press must show a result the one before did not.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

# Qt joins two presses into a double click when they come less than its
# double-click interval apart, 400 ms unless the desktop says otherwise. A
# test tool on busy cores cannot keep two presses that close, and a pair that
# Qt did not join proves nothing; so this run asks for a long interval, and
# checks below that Qt took it.
DOUBLE_CLICK_MS=10000
e2e_double_click_interval "$DOUBLE_CLICK_MS"

person_start

basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
no_count=$'Fabric Count: enter a whole number.\n'

type_into "Stitch Width" 100 100 >/dev/null &&
  type_into "Stitch Height" 70 70 >/dev/null &&
  type_into "Each stitch covers" 1 1 >/dev/null &&
  type_into "Extra fabric on each side" 3 3 >/dev/null || die "could not fill the fields"

# The interval in force: two clicks into a field, farther apart than Qt's
# default interval, select the word under the pointer only when Qt joins them.
# The pause makes that gap (the first click has been handled when the field
# has the focus); it waits for nothing.
read -r wx wy <<<"$(at where "Stitch Width")"
for _ in 1 2 3; do
  focus_field "Stitch Height" # a press elsewhere: the next one starts a new pair
  xdotool mousemove "$wx" "$wy" click 1
  at wait-focus "Stitch Width" >/dev/null || die "clicking Stitch Width did not put the focus there"
  start=$(e2e_now_ms)
  at wait-selected "Stitch Width" "" >/dev/null || die "one click into Stitch Width left text selected"
  sleep 1
  xdotool click 1
  gap=$(($(e2e_now_ms) - start))
  ((gap < DOUBLE_CLICK_MS / 2)) && break
  echo "# the two clicks were $gap ms apart: not surely within the interval; again"
done
((gap < DOUBLE_CLICK_MS / 2)) || e2e_skip "two clicks came ${gap} ms or more apart, three times"
at wait-selected "Stitch Width" 100 >/dev/null ||
  e2e_skip "Qt did not take the double-click interval of ${DOUBLE_CLICK_MS} ms: two clicks ${gap} ms apart were not joined"
ok "two clicks ${gap} ms apart are a double click: the interval of ${DOUBLE_CLICK_MS} ms is in force"

fabric() {
  type_into "Fabric Count" "$1" "$1" >/dev/null || die "Fabric Count does not show $(quoted "$1")"
}

# name | fabric count | key | result
rows=(
  "Space|14|space|$basic"
  "Enter||Return|$no_count"
  "keypad Enter|14|KP_Enter|$basic"
)
for row in "${rows[@]}"; do
  IFS='|' read -r -d '' name count key result <<<"$row"
  result=${result%$'\n'} # the here-string's own line break
  fabric "$count"
  focus_field "Extra fabric on each side"
  xdotool key Tab
  at wait-focus button >/dev/null || die "Tab from the last field did not reach Calculate"
  xdotool key "$key"
  expect_result "$name on the focused button shows the result" "$result"
done

# Held down: the result is there before the button comes up.
fabric ""
read -r bx by <<<"$(at where button)"
xdotool mousemove "$bx" "$by" mousedown 1
expect_result "with the mouse button still held, the result shows" "$no_count"
at wait-pressed yes 2>/dev/null && ok "the held button reads as pressed" ||
  not_ok "the held button does not read as pressed"
xdotool mouseup 1
at wait-pressed no 2>/dev/null && ok "the released button reads as up" ||
  not_ok "the released button still reads as pressed"
read_result shown
[[ $shown == "$no_count" ]] && ok "releasing the button keeps the result" ||
  not_ok "after the release the result area shows $(quoted "$shown")"

# A plain double click, then a single click: the window still answers.
fabric 14
xdotool mousemove "$bx" "$by" click --repeat 2 --delay 60 1
expect_result "a double click shows the result" "$basic"
fabric ""
click_control button
expect_result "a click after the double click still calculates" "$no_count"

# The second press of a double click calculates too: between the two presses
# the count changes (through AT-SPI, as voice input would), and the second
# press must show the new count's result. A pair farther apart than half the
# interval might not have been joined (the X server may see the presses later
# than they were sent): it proves nothing, so it is made again.
for _ in 1 2 3; do
  fabric 14
  click_control button
  expect_result "before the double click, the count's result shows" "$basic" >/dev/null
  fabric ""
  gap=$(at press-twice "$bx" "$by" "Fabric Count" 14 "$no_count") || die "the first press of the double click: $gap"
  ((gap < DOUBLE_CLICK_MS / 2)) && break
  echo "# the two presses were $gap ms apart: not surely a double click; again"
done
((gap < DOUBLE_CLICK_MS / 2)) ||
  e2e_skip "the two presses of a double click came ${gap} ms or more apart, three times"
expect_result "the second press of a double click calculates with what the fields hold then ($gap ms apart)" "$basic"

close_and_expect_exit_0 alt+F4
person_finish
