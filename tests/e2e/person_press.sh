#!/bin/bash
# Every way a person presses "Calculate": Space, Enter and keypad Enter on the
# focused button, the mouse held down, a double click. Each press calculates
# on the way down. Between presses the fabric count switches between 14 and
# empty, so each press must show a result the one before did not.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

person_start

basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
no_count=$'Fabric Count: enter a whole number.\n'

type_into "Stitch Width" 100 100 >/dev/null &&
  type_into "Stitch Height" 70 70 >/dev/null &&
  type_into "Each stitch covers" 1 1 >/dev/null &&
  type_into "Extra fabric on each side" 3 3 >/dev/null || die "could not fill the fields"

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
shown=$(at text result && echo .) # the dot keeps the final line break
shown=${shown%.}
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
# press must show the new count's result. Qt joins presses less than 400 ms
# apart into a double click; a slower pair would prove nothing, so it is retried.
for _ in 1 2 3; do
  fabric 14
  click_control button
  expect_result "before the double click, the count's result shows" "$basic" >/dev/null
  fabric ""
  gap=$(at press-twice "$bx" "$by" "Fabric Count" 14 "$no_count") || die "the first press of the double click: $gap"
  ((gap < 300)) && break
  echo "# the two presses were $gap ms apart: not surely a double click; again"
done
((gap < 300)) || not_ok "could not press twice within 300 ms"
expect_result "the second press of a double click calculates with what the fields hold then ($gap ms apart)" "$basic"

close_and_expect_exit_0 alt+F4
person_finish
