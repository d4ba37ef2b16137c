#!/usr/bin/env bash
# Tests the Windows build under Wine, with no display and no standard input.
#
#   bash scripts/test-windows.sh
#
# 1. Builds everything for Windows (scripts/build-windows.sh all).
# 2. velvorn.exe's PE header: 64-bit (machine 0x8664, PE32+) and the GUI
#    subsystem (2).
# 3. On a private Xvfb with openbox and a fresh Wine prefix: the layer's
#    neutral tests and the Win32 back end's tests (CTest, each under wine64).
# 4. The real velvorn.exe, seen from outside by tests/windows/inspect.exe (a
#    Win32 console helper asking the controls for their texts, as the system's
#    inspection tools do): the window "Velvorn" is mapped with the zoomed
#    layout size as its client area; digits typed with xdotool (letters
#    among them, which the fields refuse) and a click on "Calculate" give the
#    calculation's text; WM_CLOSE ends the process with exit code 0. A second
#    run, with arguments that must change nothing, is closed by the window
#    manager at once and ends with 0 too.
# 4b. Maximised: the widened "extra fabric" field reaches under "Calculate",
#    and a real click there still pushes the button.
# 5. Translations on Windows: "--export-tr" writes velvorn.tr (not
#    velvorn.exe.tr) into the working folder and, started from a console
#    with no standard handles, says so in that console; files beside the executable
#    translate the captions and the button, not the title, and a faulty one
#    is named in a warning while the window still opens.
# Every wait is bounded; Xvfb, openbox and the wineserver are stopped on exit.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$ROOT/build-win}
exec </dev/null

# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$ROOT/scripts/packages.sh"
need_packages wine64 xvfb openbox xdotool wmctrl python3
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

t=$SECONDS
bash "$ROOT/scripts/build-windows.sh" all
stage_done "windows: build" "$t"

EXE=$BUILD_DIR/calculator/velvorn.exe
INSPECT=$BUILD_DIR/tests/windows/inspect.exe
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# --- 2. the executable's header ------------------------------------------------
# Little-endian fields: the PE header's offset at 0x3c; there "PE\0\0", the
# machine (2 bytes), and 20 bytes on the optional header's magic (0x20b: PE32+)
# with the subsystem 68 bytes into it.
le() { od -An -t u1 -j "$2" -N "$3" "$1" | awk '{ v = 0; for (i = NF; i >= 1; --i) v = v * 256 + $i; print v }'; }
pe=$(le "$EXE" 60 4)
signature=$(od -An -c -j "$pe" -N 4 "$EXE" | tr -d ' ')
machine=$(printf '0x%x' "$(le "$EXE" $((pe + 4)) 2)")
magic=$(printf '0x%x' "$(le "$EXE" $((pe + 24)) 2)")
subsystem=$(le "$EXE" $((pe + 24 + 68)) 2)
if [[ $signature == 'PE\0\0' && $machine == 0x8664 && $magic == 0x20b && $subsystem == 2 ]]; then
  pass "velvorn.exe is PE32+ for x86-64 (machine $machine, magic $magic), GUI subsystem ($subsystem)"
else
  fail "velvorn.exe header: signature '$signature' machine $machine magic $magic subsystem $subsystem"
fi
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  dlls=$(x86_64-w64-mingw32-objdump -p "$EXE" | awk '/DLL Name:/ { print $3 }' | tr '\n' ' ')
  echo "   imports only: $dlls"
  if grep -qiE 'libstdc|libgcc|libwinpthread' <<<"$dlls"; then fail "velvorn.exe needs MinGW's DLLs: $dlls"; fi
fi

# --- a private X server, window manager and Wine prefix -------------------------
# From here on a step that fails is a failed check, reported as such: the
# script goes on to the next step instead of ending at the first error.
set +e
# Every wait below polls until this deadline: Wine starts slowly on busy cores,
# and a wait that is met ends at once.
E2E_TIMEOUT=${E2E_TIMEOUT:-180}
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$ROOT/tests/e2e/lib.sh"
e2e_init
work=$E2E_TMP
app_pid=
cleanup() {
  e2e_stop "$app_pid"
  WINEPREFIX=$work/prefix timeout "$E2E_TIMEOUT" "$WINESERVER" -k 2>/dev/null
  [[ -d $work/prefix-console ]] && WINEPREFIX=$work/prefix-console timeout "$E2E_TIMEOUT" "$WINESERVER" -k 2>/dev/null
  e2e_cleanup
}
trap cleanup EXIT
e2e_start_x

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "== preparing a Wine prefix"
timeout $((E2E_TIMEOUT * 3)) "$WINE" wineboot -i >"$work/wineboot.log" 2>&1 ||
  { echo "wineboot failed:"; tail "$work/wineboot.log"; exit 1; }
timeout "$E2E_TIMEOUT" "$WINESERVER" -w
cp -a "$WINEPREFIX" "$work/prefix-console" # at rest now; for the console check of section 5

# --- 3. the tests under CTest ----------------------------------------------------
echo "== tests under Wine (display $DISPLAY)"
if ! ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout "$((E2E_TIMEOUT * 2))"; then
  fail "CTest under Wine"
fi

# --- 4. the real program ---------------------------------------------------------
inspect() { timeout "$E2E_TIMEOUT" "$WINE" "$INSPECT" "$@" 2>/dev/null | tr -d '\r'; }

# Waits until the window "Velvorn" answers the helper; fails at once if the
# program ends first.
wait_window() {
  e2e_until "$E2E_TIMEOUT" eval 'inspect Velvorn >/dev/null || ! e2e_running "$app_pid"' && inspect Velvorn >/dev/null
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
    fail "clicking field $1 did not give it the focus (the focus is on: $(inspect Velvorn --focus))"
  xdotool type --delay 20 "$2"
}

echo "== velvorn.exe under Wine"
cp "$EXE" "$work/velvorn.exe" # a folder of its own: no stray translation files
"$WINE" "$work/velvorn.exe" >"$work/app.log" 2>&1 &
app_pid=$!
if ! wait_window; then
  fail "no window titled Velvorn"
  cat "$work/app.log"
else
  pass "window titled \"Velvorn\" is there"
  wait_x_window && pass "its X window is mapped" || fail "its X window is not mapped"
  client=$(inspect Velvorn --client)
  expected=$(inspect --zoom 308 280)
  [[ -n $client && $client == "$expected" ]] && pass "client area $client, the zoomed layout size" ||
    fail "client area '$client', expected the zoomed layout size '$expected'"
  results_rect=$(inspect Velvorn | awk -v n=$RESULTS '$1 == n { print $3 }')
  # LeftPosZ(16, 272).TopPosZ(148, 112): edge and size are zoomed each on its own.
  zoom_pos=$(inspect --zoom 16 148) zoom_size=$(inspect --zoom 272 112)
  want_rect="${zoom_pos%x*},${zoom_pos#*x},$((${zoom_pos%x*} + ${zoom_size%x*})),$((${zoom_pos#*x} + ${zoom_size#*x}))"
  [[ $results_rect == "$want_rect" ]] && pass "result area at $results_rect" ||
    fail "result area at '$results_rect', expected '$want_rect'"

  type_into $SIZE_WIDTH "1x00"   # the x is refused
  type_into $SIZE_HEIGHT "70"
  type_into $FABRIC_COUNT "14"
  type_into $STITCH_COVERS "1"
  type_into $EXTRA_FABRIC "3a"   # so is the a
  fields_are_typed() {
    fields=$(inspect Velvorn | awk -v a=$SIZE_WIDTH -v b=$SIZE_HEIGHT -v c=$FABRIC_COUNT -v d=$STITCH_COVERS \
      -v e=$EXTRA_FABRIC '$1 == a || $1 == b || $1 == c || $1 == d || $1 == e { print $4 }' | tr '\n' ' ')
    [[ $fields == "100 70 14 1 3 " ]]
  }
  e2e_until "$E2E_TIMEOUT" fields_are_typed && pass "typed fields hold: $fields" || fail "typed fields hold '$fields'"

  xy=$(inspect Velvorn --center $CALCBUTTON)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove ${xy} click 1
  want='The stitched area will be 7  1/8 inches wide \n and 5 inches high\n\nThe fabric size should be 13  1/8 inches\n and 11 inches high \n'
  results_are_wanted() {
    got=$(inspect Velvorn | awk -v n=$RESULTS '$1 == n { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print }')
    [[ $got == "$want" ]]
  }
  e2e_until "$E2E_TIMEOUT" results_are_wanted
  [[ $got == "$want" ]] && pass "results after Calculate: $got" || fail "results '$got', expected '$want'"

  # BM_CLICK from another process, as automation and inspection tools press a
  # button: it calculates with what the fields hold then.
  xy=$(inspect Velvorn --center $FABRIC_COUNT)
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove ${xy} click 1
  e2e_until "$E2E_TIMEOUT" _focus_on $FABRIC_COUNT ||
    fail "clicking Fabric Count did not give it the focus (the focus is on: $(inspect Velvorn --focus))"
  xdotool key End BackSpace BackSpace
  count_is_empty() { [[ -z $(inspect Velvorn | awk -v n=$FABRIC_COUNT '$1 == n { print $4 }') ]]; }
  e2e_until "$E2E_TIMEOUT" count_is_empty || fail "Fabric Count could not be emptied: $(inspect Velvorn)"
  want='Fabric Count: enter a whole number.\n'
  if inspect Velvorn --click $CALCBUTTON; then
    e2e_until "$E2E_TIMEOUT" results_are_wanted
    [[ $got == "$want" ]] && pass "BM_CLICK on Calculate from another process: $got" ||
      fail "after BM_CLICK: results '$got', expected '$want'"
  else
    fail "BM_CLICK could not be sent to Calculate"
  fi

  inspect Velvorn --close || fail "WM_CLOSE could not be sent"
  wait_exit
  [[ $rc == 0 ]] && pass "WM_CLOSE ends velvorn.exe with exit code 0" || fail "after WM_CLOSE: exit code '$rc'"
fi
e2e_expect_nothing_held "after the first run"

# --- 4b. maximised: what was added later stays on top ---------------------------
echo "== velvorn.exe maximised"
# Wine may drop the window of the run before a moment after its process has
# ended: until it has, that window would be taken for the new one.
e2e_until "$E2E_TIMEOUT" eval '! inspect Velvorn >/dev/null 2>&1' || fail "a window titled Velvorn outlives its process"
"$WINE" "$work/velvorn.exe" >"$work/app4.log" 2>&1 &
app_pid=$!
if ! wait_window; then
  fail "maximised run: no window titled Velvorn"
  cat "$work/app4.log"
else
  small=$(inspect Velvorn --client)
  inspect Velvorn --maximize
  grown() {
    local c
    c=$(inspect Velvorn --client)
    [[ $c =~ ^[0-9]+x[0-9]+$ && ${c%x*} -gt ${small%x*} && ${c#*x} -gt ${small#*x} ]]
  }
  if ! e2e_until "$E2E_TIMEOUT" grown; then
    fail "the window did not grow when maximised (client area $(inspect Velvorn --client), was $small)"
  else
    listing=$(inspect Velvorn)
    field=$(awk -v n=$EXTRA_FABRIC '$1 == n { print $3 }' <<<"$listing")
    IFS=, read -r fl ft fr fb <<<"$field"
    IFS=, read -r bl bt br bb <<<"$(awk -v n=$CALCBUTTON '$1 == n { print $3 }' <<<"$listing")"
    cx=$(((bl + br) / 2)) cy=$(((bt + bb) / 2))
    if ((cx > fl && cx < fr && cy > ft && cy < fb)); then
      pass "maximised, the extra fabric field ($field) reaches under Calculate's centre ($cx,$cy)"
    else
      fail "maximised, the field ($field) does not reach under Calculate ($cx,$cy): nothing tested"
    fi
    type_into $EXTRA_FABRIC "3" # the field paints itself anew around the button
    xdotool mousemove $(inspect Velvorn --center $CALCBUTTON) click 1
    results_shown() {
      got=$(inspect Velvorn | awk -v n=$RESULTS '$1 == n { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print }')
      [[ -n $got ]]
    }
    e2e_until "$E2E_TIMEOUT" results_shown
    [[ -n $got ]] && pass "a click on Calculate over the widened field pushes it: ${got:0:60}..." ||
      fail "a click at Calculate's centre did not push it: the widened field took it"
  fi
  inspect Velvorn --close
  wait_exit
  [[ $rc == 0 ]] || fail "maximised run: exit code '$rc'"
fi

echo "== velvorn.exe with stray arguments, closed by the window manager right after start"
"$WINE" "$work/velvorn.exe" --foo -style x "$(printf 'Gr\xc3\xbc\xc3\x9fe')" >"$work/app2.log" 2>&1 &
app_pid=$!
if ! wait_window; then
  fail "second run: no window titled Velvorn"
else
  client2=$(inspect Velvorn --client) expected=$(inspect --zoom 308 280)
  [[ -n $client2 && $client2 == "$expected" ]] && pass "arguments change nothing: client area $client2" ||
    fail "with arguments: client area '$client2', expected '$expected'"
  # The title bar's close button: openbox sends WM_DELETE_WINDOW, which Wine
  # turns into the close command.
  if wait_x_window; then
    e2e_close "$xwin" || fail "the window manager could not be asked to close the window"
    wait_exit
    [[ $rc == 0 ]] && pass "the window manager's close ends it with exit code 0" ||
      fail "after the window manager's close: exit code '$rc'"
  else
    fail "second run: the window manager does not manage the window"
  fi
fi
e2e_expect_nothing_held "after the second run"

# --- 5. translations ------------------------------------------------------------
echo "== velvorn.exe --export-tr"
mkdir -p "$work/export"
rc=0
(cd "$work/export" && timeout "$E2E_TIMEOUT" "$WINE" "$work/velvorn.exe" --export-tr >"$work/export.log" 2>&1) || rc=$?
if [[ $rc == 0 && -f $work/export/velvorn.tr ]] && grep -qx '"Calculate" = ""' "$work/export/velvorn.tr" &&
  grep -q 'velvorn.tr' "$work/export.log"; then
  pass "--export-tr wrote velvorn.tr in the working folder and said where ($(tr -d '\r' <"$work/export.log"))"
else
  fail "--export-tr: exit code $rc, files: $(ls "$work/export"), output: $(cat "$work/export.log")"
fi

echo "== translation files beside velvorn.exe"
mkdir -p "$work/tr"
cp "$EXE" "$work/tr/velvorn.exe"
printf 'language "en-US"\r\n"Calculate" = "Compute"\r\n"Stitch Width: " = "Breite: "\r\n' >"$work/tr/en.tr"
printf 'language "en-US"\n"Fabric Count: " = "bad \\q"\n' >"$work/tr/zz-bad.tr"
"$WINE" "$work/tr/velvorn.exe" >"$work/app3.log" 2>&1 &
app_pid=$!
if ! wait_window; then
  fail "with translation files: no window titled Velvorn"
  cat "$work/app3.log"
else
  listing=$(inspect Velvorn)
  button=$(awk -v n=$CALCBUTTON '$1 == n { print $4 }' <<<"$listing")
  caption=$(awk '$1 == 0 { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print }' <<<"$listing")
  [[ $button == Compute && $caption == "Breite: " ]] &&
    pass "en.tr beside the program: button \"$button\", caption \"$caption\", title still Velvorn" ||
    fail "with en.tr: button '$button', caption '$caption'"
  inspect Velvorn --close || fail "with translation files: WM_CLOSE could not be sent"
  wait_exit
  [[ $rc == 0 ]] || fail "with translation files: exit code '$rc'"
  warning=$(tr -d '\r' <"$work/app3.log" | grep 'zz-bad.tr:2: ' || true)
  [[ $warning == *"; file skipped" ]] && pass "the faulty file is named: $warning" ||
    fail "no warning for zz-bad.tr; the program said: $(cat "$work/app3.log")"
fi

echo "== velvorn.exe --export-tr typed into a console"
# A console gives a GUI program no standard handles; start_without_handles
# starts it so from a console of Wine's, which script(1) shows us. In a prefix
# of its own, since the end of that console ends the Wine processes started in
# it.
console_prefix=$work/prefix-console
mkdir -p "$work/console"
console_export() { # sets rc and shown, what the console showed
  local cmd
  cmd=$(printf '%q ' "$WINE" "$BUILD_DIR/tests/windows/start_without_handles.exe" "$work/velvorn.exe" --export-tr)
  rc=0
  # Wide enough that no line wraps.
  (cd "$work/console" && WINEPREFIX=$console_prefix timeout "$E2E_TIMEOUT" script -qec "stty cols 1000; $cmd" /dev/null \
    >"$work/console.log" 2>&1) || rc=$?
  shown=$(sed -e 's/\x1b\][^\x07]*\x07//g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$work/console.log" | tr -d '\r')
}
console_path="Z:${work//\//\\}\\console\\velvorn.tr"
console_export
if [[ $rc == 0 && -f $work/console/velvorn.tr ]] && grep -qxF "Wrote $console_path" <<<"$shown"; then
  pass "from a console, --export-tr says in it: Wrote $console_path"
else
  fail "from a console: exit code $rc, files: $(ls "$work/console"), the console showed: $shown"
fi
console_export
if [[ $rc == 1 ]] && grep -qxF "velvorn: $console_path already exists; not overwritten" <<<"$shown"; then
  pass "from a console, a refused export says why in it"
else
  fail "from a console, second export: exit code $rc, the console showed: $shown"
fi
WINEPREFIX=$console_prefix timeout "$E2E_TIMEOUT" "$WINESERVER" -k 2>/dev/null
rm -rf "$console_prefix"

e2e_expect_nothing_held "at the end"
failures=$((failures + E2E_FAILURES))
if ((failures)); then
  echo "== Windows tests: $failures failed"
  exit 1
fi
echo "== Windows tests: all passed"
