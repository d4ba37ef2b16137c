#!/usr/bin/env bash
# shellcheck disable=SC2317 # case_* and the waits' conditions are called by name
# The real velvorn.exe under Wine, on the X server of the tests' Wine session
# (wine_session.sh run), used as a person would and seen from outside by
# inspect.exe, a console helper that asks the window's controls for their
# texts (and which holds the focus), as the system's inspection tools do.
#
#   velvorn_exe.sh CASE VELVORN_EXE INSPECT_EXE START_WITHOUT_HANDLES_EXE
#
# CASE:
#   window          the window "Velvorn" is mapped with the zoomed layout size as
#                   its client area and the result area where the layout puts
#                   it; digits typed with xdotool (letters among them, which the
#                   fields refuse) and a click on "Calculate" give the
#                   calculation's text; BM_CLICK from another process calculates
#                   too; WM_CLOSE ends the process with exit code 0
#   maximised       the widened "extra fabric" field reaches under "Calculate",
#                   and a real click there still pushes the button
#   arguments       arguments that must change nothing; closed by the window
#                   manager at once, it ends with exit code 0
#   tr_files        translation files beside the executable translate the
#                   captions and the button, not the title; a faulty one is
#                   named in a warning while the window still opens
#   export_tr       "--export-tr" writes velvorn.tr (not velvorn.exe.tr) into
#                   the working folder and says where
#   console_export  started from a console, which gives a GUI program no
#                   standard handles, "--export-tr" says so in that console,
#                   and why when it refuses
# Every wait polls until E2E_TIMEOUT (180 s by default: Wine starts slowly on
# busy cores); windows are closed with WM_CLOSE or through the window manager.

E2E_TIMEOUT=${E2E_TIMEOUT:-180}
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
set -o pipefail # inspect's exit code, not tr's

if [[ $# -ne 4 || -z ${WINEPREFIX:-} || -z ${DISPLAY:-} ]]; then
  echo "usage: wine_session.sh run DIR $0 CASE VELVORN_EXE INSPECT_EXE START_WITHOUT_HANDLES_EXE" >&2
  exit 2
fi
CASE=$1 EXE=$2 INSPECT=$3 START_WITHOUT_HANDLES=$4
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
exec </dev/null

pass() { echo "ok: $*"; }

inspect() { timeout "$E2E_TIMEOUT" "$WINE" "$INSPECT" "$@" 2>/dev/null | tr -d '\r'; }

# Starts velvorn.exe with these arguments under Wine; sets app_pid. Its output
# goes to $E2E_TMP/app.log.
app_pid=
start_velvorn() {
  "$WINE" "$@" >"$E2E_TMP/app.log" 2>&1 &
  app_pid=$!
  E2E_PIDS+=("$app_pid")
}

# Waits until the window "Velvorn" answers the helper; fails at once if the
# program ends first.
wait_window() {
  e2e_until "$E2E_TIMEOUT" eval 'inspect Velvorn >/dev/null || ! e2e_running "$app_pid"' && inspect Velvorn >/dev/null
}

# Ends the test when no window "Velvorn" comes.
need_window() {
  wait_window && return 0
  cat "$E2E_TMP/app.log" >&2
  e2e_die "$1: no window titled Velvorn"
}

_x_window_managed() {
  xwin=$(xdotool search --onlyvisible --name '^Velvorn$' 2>/dev/null | head -n 1)
  [[ -n $xwin ]] && wmctrl -l | grep -qi "^$(printf '0x%08x' "$xwin") "
}

# Waits until the window's X window is mapped and managed by the window
# manager; sets xwin.
wait_x_window() {
  xwin=
  e2e_until "$E2E_TIMEOUT" _x_window_managed
}

# Waits for the program to end; sets rc to its exit code, or to "timeout".
# (Not in a subshell: only this shell can wait for its child.)
wait_exit() {
  if ! e2e_until "$E2E_TIMEOUT" eval '! e2e_running "$app_pid"'; then
    rc=timeout
    return
  fi
  rc=0
  wait "$app_pid" || rc=$?
  app_pid=
}

# The children in the layout's order: captions, fields, results, the button.
SIZE_WIDTH=1 SIZE_HEIGHT=3 FABRIC_COUNT=5 STITCH_COVERS=7 EXTRA_FABRIC=9 RESULTS=10 CALCBUTTON=11

_focus_on() { [[ $(inspect Velvorn --focus) == "$1" ]]; }

# INDEX TEXT: a real click into the field and, once the field holds the
# focus, real key presses.
type_into() {
  local xy
  xy=$(inspect Velvorn --center "$1")
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove ${xy} click 1
  e2e_until "$E2E_TIMEOUT" _focus_on "$1" ||
    e2e_fail "clicking field $1 did not give it the focus (the focus is on: $(inspect Velvorn --focus))"
  xdotool type --delay 20 "$2"
}

# The text of the result area, or of any child N: its line past the rectangle.
child_text() {
  inspect Velvorn | awk -v n="$1" '$1 == n { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print }'
}

results_are_wanted() {
  got=$(child_text $RESULTS)
  [[ $got == "$want" ]]
}

case_window() {
  start_velvorn "$E2E_TMP/velvorn.exe"
  need_window "velvorn.exe"
  pass "window titled \"Velvorn\" is there"
  wait_x_window && pass "its X window is mapped" || e2e_fail "its X window is not mapped"
  local client expected results_rect zoom_pos zoom_size want_rect xy fields
  client=$(inspect Velvorn --client)
  expected=$(inspect --zoom 308 280)
  [[ -n $client && $client == "$expected" ]] && pass "client area $client, the zoomed layout size" ||
    e2e_fail "client area '$client', expected the zoomed layout size '$expected'"
  results_rect=$(inspect Velvorn | awk -v n=$RESULTS '$1 == n { print $3 }')
  # LeftPosZ(16, 272).TopPosZ(148, 112): edge and size are zoomed each on its own.
  zoom_pos=$(inspect --zoom 16 148) zoom_size=$(inspect --zoom 272 112)
  want_rect="${zoom_pos%x*},${zoom_pos#*x},$((${zoom_pos%x*} + ${zoom_size%x*})),$((${zoom_pos#*x} + ${zoom_size#*x}))"
  [[ $results_rect == "$want_rect" ]] && pass "result area at $results_rect" ||
    e2e_fail "result area at '$results_rect', expected '$want_rect'"

  type_into $SIZE_WIDTH "1x00" # the x is refused
  type_into $SIZE_HEIGHT "70"
  type_into $FABRIC_COUNT "14"
  type_into $STITCH_COVERS "1"
  type_into $EXTRA_FABRIC "3a" # so is the a
  fields_are_typed() {
    fields=$(inspect Velvorn | awk -v a=$SIZE_WIDTH -v b=$SIZE_HEIGHT -v c=$FABRIC_COUNT -v d=$STITCH_COVERS \
      -v e=$EXTRA_FABRIC '$1 == a || $1 == b || $1 == c || $1 == d || $1 == e { print $4 }' | tr '\n' ' ')
    [[ $fields == "100 70 14 1 3 " ]]
  }
  e2e_until "$E2E_TIMEOUT" fields_are_typed && pass "typed fields hold: $fields" ||
    e2e_fail "typed fields hold '$fields'"

  xy=$(inspect Velvorn --center $CALCBUTTON)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove ${xy} click 1
  want='The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
  e2e_until "$E2E_TIMEOUT" results_are_wanted
  [[ $got == "$want" ]] && pass "results after Calculate: $got" || e2e_fail "results '$got', expected '$want'"

  # BM_CLICK from another process, as automation and inspection tools press a
  # button: it calculates with what the fields hold then.
  xy=$(inspect Velvorn --center $FABRIC_COUNT)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove ${xy} click 1
  e2e_until "$E2E_TIMEOUT" _focus_on $FABRIC_COUNT ||
    e2e_fail "clicking Fabric Count did not give it the focus (the focus is on: $(inspect Velvorn --focus))"
  xdotool key End BackSpace BackSpace
  count_is_empty() { [[ -z $(inspect Velvorn | awk -v n=$FABRIC_COUNT '$1 == n { print $4 }') ]]; }
  e2e_until "$E2E_TIMEOUT" count_is_empty || e2e_fail "Fabric Count could not be emptied: $(inspect Velvorn)"
  want='Fabric Count: enter a whole number.\n'
  if inspect Velvorn --click $CALCBUTTON; then
    e2e_until "$E2E_TIMEOUT" results_are_wanted
    [[ $got == "$want" ]] && pass "BM_CLICK on Calculate from another process: $got" ||
      e2e_fail "after BM_CLICK: results '$got', expected '$want'"
  else
    e2e_fail "BM_CLICK could not be sent to Calculate"
  fi

  inspect Velvorn --close || e2e_fail "WM_CLOSE could not be sent"
  wait_exit
  [[ $rc == 0 ]] && pass "WM_CLOSE ends velvorn.exe with exit code 0" || e2e_fail "after WM_CLOSE: exit code '$rc'"
}

# What was added later stays on top.
case_maximised() {
  start_velvorn "$E2E_TMP/velvorn.exe"
  need_window "maximised run"
  local small listing field fl ft fr fb bl bt br bb cx cy
  small=$(inspect Velvorn --client)
  inspect Velvorn --maximize
  grown() {
    local c
    c=$(inspect Velvorn --client)
    [[ $c =~ ^[0-9]+x[0-9]+$ && ${c%x*} -gt ${small%x*} && ${c#*x} -gt ${small#*x} ]]
  }
  if ! e2e_until "$E2E_TIMEOUT" grown; then
    e2e_fail "the window did not grow when maximised (client area $(inspect Velvorn --client), was $small)"
  else
    listing=$(inspect Velvorn)
    field=$(awk -v n=$EXTRA_FABRIC '$1 == n { print $3 }' <<<"$listing")
    IFS=, read -r fl ft fr fb <<<"$field"
    IFS=, read -r bl bt br bb <<<"$(awk -v n=$CALCBUTTON '$1 == n { print $3 }' <<<"$listing")"
    cx=$(((bl + br) / 2)) cy=$(((bt + bb) / 2))
    if ((cx > fl && cx < fr && cy > ft && cy < fb)); then
      pass "maximised, the extra fabric field ($field) reaches under Calculate's centre ($cx,$cy)"
    else
      e2e_fail "maximised, the field ($field) does not reach under Calculate ($cx,$cy): nothing tested"
    fi
    type_into $EXTRA_FABRIC "3" # the field paints itself anew around the button
    # shellcheck disable=SC2046 # "X Y"
    xdotool mousemove $(inspect Velvorn --center $CALCBUTTON) click 1
    results_shown() {
      got=$(child_text $RESULTS)
      [[ -n $got ]]
    }
    e2e_until "$E2E_TIMEOUT" results_shown
    [[ -n $got ]] && pass "a click on Calculate over the widened field pushes it: ${got:0:60}..." ||
      e2e_fail "a click at Calculate's centre did not push it: the widened field took it"
  fi
  inspect Velvorn --close
  wait_exit
  [[ $rc == 0 ]] || e2e_fail "maximised run: exit code '$rc'"
}

case_arguments() {
  start_velvorn "$E2E_TMP/velvorn.exe" --foo -style x "$(printf 'Gr\xc3\xbc\xc3\x9fe')"
  need_window "with stray arguments"
  local client expected
  client=$(inspect Velvorn --client) expected=$(inspect --zoom 308 280)
  [[ -n $client && $client == "$expected" ]] && pass "arguments change nothing: client area $client" ||
    e2e_fail "with arguments: client area '$client', expected '$expected'"
  # The title bar's close button: openbox sends WM_DELETE_WINDOW, which Wine
  # turns into the close command.
  wait_x_window || e2e_die "with arguments: the window manager does not manage the window"
  e2e_close "$xwin" || e2e_fail "the window manager could not be asked to close the window"
  wait_exit
  [[ $rc == 0 ]] && pass "the window manager's close ends it with exit code 0" ||
    e2e_fail "after the window manager's close: exit code '$rc'"
}

case_tr_files() {
  local button caption warning
  mkdir -p "$E2E_TMP/tr"
  mv "$E2E_TMP/velvorn.exe" "$E2E_TMP/tr/"
  printf 'language "en-US"\r\n"Calculate" = "Compute"\r\n"Stitch Width: " = "Breite: "\r\n' >"$E2E_TMP/tr/en.tr"
  printf 'language "en-US"\n"Fabric Count: " = "bad \\q"\n' >"$E2E_TMP/tr/zz-bad.tr"
  start_velvorn "$E2E_TMP/tr/velvorn.exe"
  need_window "with translation files"
  button=$(inspect Velvorn | awk -v n=$CALCBUTTON '$1 == n { print $4 }')
  caption=$(child_text 0)
  [[ $button == Compute && $caption == "Breite: " ]] &&
    pass "en.tr beside the program: button \"$button\", caption \"$caption\", title still Velvorn" ||
    e2e_fail "with en.tr: button '$button', caption '$caption'"
  inspect Velvorn --close || e2e_fail "with translation files: WM_CLOSE could not be sent"
  wait_exit
  [[ $rc == 0 ]] || e2e_fail "with translation files: exit code '$rc'"
  warning=$(tr -d '\r' <"$E2E_TMP/app.log" | grep 'zz-bad.tr:2: ' || true)
  [[ $warning == *"; file skipped" ]] && pass "the faulty file is named: $warning" ||
    e2e_fail "no warning for zz-bad.tr; the program said: $(cat "$E2E_TMP/app.log")"
}

case_export_tr() {
  mkdir -p "$E2E_TMP/export"
  rc=0
  (cd "$E2E_TMP/export" && timeout "$E2E_TIMEOUT" "$WINE" "$E2E_TMP/velvorn.exe" --export-tr >"$E2E_TMP/export.log" 2>&1) ||
    rc=$?
  if [[ $rc == 0 && -f $E2E_TMP/export/velvorn.tr ]] && grep -qx '"Calculate" = ""' "$E2E_TMP/export/velvorn.tr" &&
    grep -q 'velvorn.tr' "$E2E_TMP/export.log"; then
    pass "--export-tr wrote velvorn.tr in the working folder and said where ($(tr -d '\r' <"$E2E_TMP/export.log"))"
  else
    e2e_fail "--export-tr: exit code $rc, files: $(ls "$E2E_TMP/export"), output: $(cat "$E2E_TMP/export.log")"
  fi
}

# A console gives a GUI program no standard handles; start_without_handles
# starts it so from a console of Wine's, which script(1) shows us. In the
# session's second prefix, since the end of that console ends the Wine
# processes started in it.
case_console_export() {
  local console_prefix=${WINEPREFIX%/*}/prefix-console console_path
  [[ -d $console_prefix ]] || e2e_die "the Wine session has no second prefix at $console_prefix"
  mkdir -p "$E2E_TMP/console"
  console_export() { # sets rc and shown, what the console showed
    local cmd
    cmd=$(printf '%q ' "$WINE" "$START_WITHOUT_HANDLES" "$E2E_TMP/velvorn.exe" --export-tr)
    rc=0
    # Wide enough that no line wraps.
    (cd "$E2E_TMP/console" && WINEPREFIX=$console_prefix timeout "$E2E_TIMEOUT" script -qec "stty cols 1000; $cmd" /dev/null \
      >"$E2E_TMP/console.log" 2>&1) || rc=$?
    shown=$(sed -e 's/\x1b\][^\x07]*\x07//g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$E2E_TMP/console.log" | tr -d '\r')
  }
  console_path="Z:${E2E_TMP//\//\\}\\console\\velvorn.tr"
  console_export
  if [[ $rc == 0 && -f $E2E_TMP/console/velvorn.tr ]] && grep -qxF "Wrote $console_path" <<<"$shown"; then
    pass "from a console, --export-tr says in it: Wrote $console_path"
  else
    e2e_fail "from a console: exit code $rc, files: $(ls "$E2E_TMP/console"), the console showed: $shown"
  fi
  console_export
  if [[ $rc == 1 ]] && grep -qxF "velvorn: $console_path already exists; not overwritten" <<<"$shown"; then
    pass "from a console, a refused export says why in it"
  else
    e2e_fail "from a console, second export: exit code $rc, the console showed: $shown"
  fi
  WINEPREFIX=$console_prefix timeout "$E2E_TIMEOUT" "$WINESERVER" -k 2>/dev/null
}

declare -F "case_$CASE" >/dev/null || { echo "$0: unknown case '$CASE'" >&2; exit 2; }
e2e_init
e2e_require script:bsdutils
cp "$EXE" "$E2E_TMP/velvorn.exe" # a folder of its own: no stray translation files
# Wine may drop the window of a run before a moment after its process has
# ended: until it has, that window would be taken for this test's.
e2e_until "$E2E_TIMEOUT" eval '! inspect Velvorn >/dev/null 2>&1' ||
  e2e_die "a window titled Velvorn is there before the test starts"
"case_$CASE"
e2e_expect_nothing_held "at the end of the test"
e2e_finish
