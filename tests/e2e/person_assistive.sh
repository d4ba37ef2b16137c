#!/bin/bash
# "Calculate" pressed by an assistive technology: the button's AT-SPI action
# (do_action(0)), as a screen reader or voice control runs it, with the
# fields filled in through AT-SPI too. Each such press calculates once with
# what the fields hold then, and leaves the button up. A field set to words
# keeps what it held.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
no_count=$'Fabric Count: enter a whole number.\n'

say() { # FIELD TEXT: the field takes TEXT as voice input gives it
  local out
  out=$(at set-text "$1" "$2") && [[ $out == "$2" ]] || die "$1 did not take $(quoted "$2") through AT-SPI: $out"
}

person_start
say "Stitch Width" 100
say "Stitch Height" 70
say "Fabric Count" 14
say "Each stitch covers" 1
say "Extra fabric on each side" 3

# name | fabric count | result
rows=(
  "a count of 14|14|$basic"
  "no count||$no_count"
  "14 again|14|$basic"
)
for row in "${rows[@]}"; do
  IFS='|' read -r -d '' name count result <<<"$row"
  result=${result%$'\n'} # the here-string's own line break
  say "Fabric Count" "$count"
  action=$(at press button) || die "the button's action could not be run"
  [[ $action == Press ]] || not_ok "the button's first action is $(quoted "$action"), not Press"
  expect_result "$name: the assistive press calculates" "$result"
  at wait-pressed no 2>/dev/null && ok "$name: the button is up after the press" ||
    not_ok "$name: the button still reads as pressed"
done

# Voice input that gives words, not digits: the field keeps what it held.
out=$(at set-text "Fabric Count" fourteen)
[[ $out == 14 ]] && ok "letters set through AT-SPI leave Fabric Count at 14" ||
  not_ok "after letters set through AT-SPI Fabric Count shows $(quoted "$out")"

close_and_expect_exit_0 wmctrl
person_finish
