#!/bin/bash
# The result area read through AT-SPI, after filling the fields by typing and
# clicking "Calculate", for a handful of rows of the calculation's table.
# Saves the window before and after a calculation.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

person_start
before=$PERSON_OUT/before-calculation.png after=$PERSON_OUT/after-calculation.png
e2e_wait_painted "$E2E_WIN" "$before"
echo "screenshot before the calculation: $before"

fields=("Stitch Width" "Stitch Height" "Fabric Count" "Each stitch covers" "Extra fabric on each side")

basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'

# name | width | height | count | covers | extra | result. Neighbouring rows
# differ in their result, so a press that did nothing cannot pass.
rows=(
  "basic|100|70|14|1|3|$basic"
  "empty fabric count|100|70||1|3|"$'Fabric Count: enter a whole number.\n'
  "count 28 over 2 is 14 over 1|100|70|28|2|3|$basic"
  "under an inch, no extra|35|35|112|3|0|"$'The stitched area will be 7/8 inches wide \n and 7/8 inches high\n\nThe fabric size should be 7/8 inches\n and 7/8 inches high \n'
  "signs and leading zeros|+100|070|014|+1|0003|$basic"
  "nothing to stitch|0|0|14|1|0|"$'The stitched area will be 0 inches wide \n and 0 inches high\n\nThe fabric size should be 0 inches\n and 0 inches high \n'
  "every field wrong, in window order|-|-3|0|-0|-1|"$'Stitch Width: enter a whole number.\nStitch Height: must be 0 or more.\nFabric Count: must be 1 or more.\nEach stitch covers: must be 1 or more.\nExtra fabric on each side: must be 0 or more.\n'
  "all empty||||||"$'Stitch Width: enter a whole number.\nStitch Height: enter a whole number.\nFabric Count: enter a whole number.\nEach stitch covers: enter a whole number.\nExtra fabric on each side: enter a whole number.\n'
)

# The five captions, then the result area, still empty.
labels=$(at labels)
want='["Stitch Width: ", "Stitch Height: ", "Fabric Count: ", "Each stitch covers:", "Extra fabric on each side: \n(inches)", ""]'
[[ $labels == "$want" ]] && ok "the labels read, in window order: $labels" ||
  not_ok "the labels read $labels, not $want"

previous=
for row in "${rows[@]}"; do
  IFS='|' read -r -d '' name width height count covers extra result <<<"$row"
  result=${result%$'\n'} # here-string's own line break
  [[ $result != "$previous" ]] || die "rows '$name' and the one before it expect the same result"
  values=("$width" "$height" "$count" "$covers" "$extra")
  for i in "${!fields[@]}"; do
    type_into "${fields[$i]}" "${values[$i]}" "${values[$i]}" >/dev/null ||
      die "$name: ${fields[$i]} does not show $(quoted "${values[$i]}")"
  done
  click_control button
  expect_result "$name: clicking Calculate shows $(quoted "$result")" "$result"
  previous=$result
  if [[ $name == basic ]]; then
    # Painting follows the text the reader saw; wait until it shows.
    if e2e_wait_unlike "$E2E_WIN" "$before" 500; then
      e2e_wait_painted "$E2E_WIN" "$after"
      echo "screenshot after the calculation: $after"
      ok "the window's picture changes with the result ($E2E_LAST_DIFF pixels)"
    else
      not_ok "the window's picture still looks as before the calculation ($E2E_LAST_DIFF pixels differ)"
    fi
  fi
done

close_and_expect_exit_0 wmctrl
person_finish
