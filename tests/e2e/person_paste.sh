#!/bin/bash
# A long text pasted into the fields every way a person pastes on X: Ctrl+V,
# Shift+Insert, the context menu's Paste and the middle button's paste of the
# selection. The text is 32,767 letters (a line edit's usual length limit)
# and then "12": each field must keep the "12", since it filters what is
# pasted before any limit on length applies.
# shellcheck source=person_lib.sh
source "$(dirname "$0")/person_lib.sh"

person_start

# The text, held as both X selections by a helper, as a copying program would.
printf '%*s12' 32767 '' | tr ' ' a >"$E2E_TMP/long.txt"
"$PERSON_PYTHON" "$PERSON_DIR/x_selection.py" "$E2E_TMP/long.txt" >"$E2E_TMP/selection.out" 2>&1 &
E2E_PIDS+=("$!")
selection_ready() { grep -qx ready "$E2E_TMP/selection.out" 2>/dev/null; }
e2e_until "$E2E_TIMEOUT" selection_ready || die "the selection helper did not start: $(cat "$E2E_TMP/selection.out")"

# Every window the program shows, menus included.
windows() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l; }
more_windows() { (($(windows) > $1)); }

# route | field
rows=(
  "Ctrl+V|Stitch Width"
  "Shift+Insert|Stitch Height"
  "the context menu's Paste|Fabric Count"
  "the middle button|Each stitch covers"
)
for row in "${rows[@]}"; do
  IFS='|' read -r route field <<<"$row"
  case $route in
  Ctrl+V) focus_field "$field" && xdotool key ctrl+v ;;
  Shift+Insert) focus_field "$field" && xdotool key shift+Insert ;;
  "the context menu's Paste")
    focus_field "$field"
    before=$(windows)
    read -r x y <<<"$(at where "$field")"
    xdotool mousemove "$x" "$y" click 3
    e2e_until "$E2E_TIMEOUT" more_windows "$before" || die "no context menu on $field"
    xdotool key p # the menu's &Paste
    ;;
  "the middle button")
    read -r x y <<<"$(at where "$field")"
    xdotool mousemove "$x" "$y" click 2
    ;;
  esac
  if seen=$(at wait-text "$field" 12 2>&1); then
    ok "32,767 letters and 12 by $route: $field keeps the 12"
  else
    not_ok "by $route: $seen"
  fi
done

close_and_expect_exit_0 wmctrl
person_finish
