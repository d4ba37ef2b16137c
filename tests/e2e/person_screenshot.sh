#!/bin/bash
# Makes the README's picture of the window: a sample typed in, "Calculate"
# pressed, the result checked through AT-SPI, then the window with its frame.
# Usage: person_screenshot.sh VELVORN_BINARY WORK_DIR PNG_FILE (scripts/screenshot.sh)
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

png=$(readlink -f "$3")
basic=$'The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'

person_start
e2e_wait_painted "$E2E_WIN" "$PERSON_OUT/empty.png"
for field_value in "Stitch Width=100" "Stitch Height=70" "Fabric Count=14" "Each stitch covers=1" \
  "Extra fabric on each side=3"; do
  type_into "${field_value%=*}" "${field_value#*=}" "${field_value#*=}" >/dev/null ||
    die "${field_value%=*} does not show ${field_value#*=}"
done
click_control button
expect_result "the sample's result shows" "$basic"
((E2E_FAILURES == 0)) || die "not saving a picture of a wrong result"
# The pointer is not in X's pictures; the focus frame on the button is.
e2e_wait_unlike "$E2E_WIN" "$PERSON_OUT/empty.png" 500 || die "the window's picture shows no result"
e2e_wait_painted "$E2E_WIN" "$PERSON_OUT/result.png"
import -window "$E2E_WIN" -frame "$png" || die "import could not save $png"
echo "saved $png ($(identify -format '%wx%h' "$png"))"
close_and_expect_exit_0 wmctrl
person_finish
