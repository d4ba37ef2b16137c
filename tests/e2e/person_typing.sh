#!/bin/bash
# Typing into each field of the real program: digits and signs appear, letters,
# blanks, decimal points and commas do not. Read back through AT-SPI.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

person_start

fields=("Stitch Width" "Stitch Height" "Fabric Count" "Each stitch covers" "Extra fabric on each side")

# name | keys typed | what the field must then show. Every row ends with a
# key that is kept: once it shows, every key before it has been handled.
rows=(
  "letters|abcXYZ9|9"
  "blanks|7 5|75"
  "decimal point|2.5|25"
  "comma|1,000|1000"
  "minus|-3|-3"
  "plus|+4|+4"
  "everything at once| a1 b2.3,4-+Z 0|1234-+0"
)

for field in "${fields[@]}"; do
  for row in "${rows[@]}"; do
    IFS='|' read -r name keys want <<<"$row"
    if seen=$(type_into "$field" "$keys" "$want" 2>&1); then
      ok "$field, $name: typing $(quoted "$keys") shows $(quoted "$want")"
    else
      not_ok "$field, $name: typing $(quoted "$keys"): $seen"
    fi
  done
done

# Keys went only to the field that was clicked: each holds its own last row.
for field in "${fields[@]}"; do
  shown=$(at text "$field")
  [[ $shown == "1234-+0" ]] && ok "$field kept its own text" ||
    not_ok "$field shows $(quoted "$shown") after the other fields were typed into"
done

# Text put in by an assistive technology (voice input, say) passes the same
# filter as keys.
for field in "${fields[@]}"; do
  shown=$(at set-text "$field" " a9 b8.7,6-+Z 5" 2>&1)
  [[ $shown == "9876-+5" ]] && ok "$field, set through AT-SPI, keeps only digits and signs" ||
    not_ok "$field, set through AT-SPI to $(quoted " a9 b8.7,6-+Z 5"), shows $(quoted "$shown")"
done

close_and_expect_exit_0 alt+F4
person_finish
