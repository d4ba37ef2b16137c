#!/bin/bash
# Translation files beside the real program, under Xvfb: a filled-in exported
# file changes the captions and the button in the running window (read through
# AT-SPI) and not the title; files in the working directory count for nothing;
# every faulty file gives its one warning line and the window still opens.
#
#   tr_files.sh PATH/TO/velvorn
set -u
if [[ -z "${TR_FILES_WORK:-}" ]]; then
  # Without the tools this test is skipped (77), or fails under E2E_STRICT=1.
  missing=()
  for tool in Xvfb openbox xdotool wmctrl dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || missing+=("python3-gi with Atspi")
  if ((${#missing[@]})); then
    echo "missing ${missing[*]}" >&2
    [[ ${E2E_STRICT:-0} == 1 ]] && exit 1
    echo "SKIPPED" >&2
    exit 77
  fi
  # A session bus of our own, for AT-SPI, and a runtime folder of our own, made
  # before the bus so that the AT-SPI bus it starts puts its socket there (else
  # in ~/.cache, shared with every other run on the machine); no DISPLAY, so
  # that it is not announced on another X server. The daemons' chatter goes to
  # a log; our own output goes on through fds 3 and 4.
  TR_FILES_WORK=$(mktemp -d)
  mkdir -m 700 "$TR_FILES_WORK/runtime"
  exec env -u DISPLAY -u AT_SPI_BUS_ADDRESS TR_FILES_WORK="$TR_FILES_WORK" XDG_RUNTIME_DIR="$TR_FILES_WORK/runtime" \
    dbus-run-session -- bash "$0" "$@" 3>&2 4>&1 >>"$TR_FILES_WORK/bus.log" 2>&1
fi
exec 1>&4 2>&3 3>&- 4>&-
SOURCE=$(realpath "$1")
HERE=$(dirname "$(realpath "$0")")
WORK=$TR_FILES_WORK
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
# Every wait polls until this deadline: generous, for a start under the
# sanitizers on busy cores; a wait that is met ends at once.
TIMEOUT=${E2E_TIMEOUT:-60}
FAILS=0
fail() { echo "FAIL: $*" >&2; FAILS=$((FAILS + 1)); }
expect_eq() { [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"; }

# until SECONDS COMMAND...: runs COMMAND until it succeeds or the deadline passes.
until_ok() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# --- Display, window manager, accessibility bus --------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
PIDS+=($!)
until_ok "$TIMEOUT" test -s "$WORK/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$WORK/display")"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
until_ok "$TIMEOUT" wmctrl -m ||
  { echo "openbox did not start: $(cat "$WORK/openbox.log")" >&2; exit 1; }
# The session bus starts the AT-SPI bus on this first call.
until_ok "$TIMEOUT" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
  { echo "the AT-SPI bus did not start" >&2; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM

# The program is copied into a folder of its own: that folder is "beside the executable".
APP="$WORK/app"
mkdir "$APP" && cp "$SOURCE" "$APP/velvorn"
APP=$(cd "$APP" && pwd -P)
CWD="$WORK/cwd"
mkdir "$CWD"

# start: runs the copy in CWD; sets PID, and ERRFILE for its standard error.
start() {
  ERRFILE="$WORK/stderr"
  (cd "$CWD" && exec "$APP/velvorn") >/dev/null 2>"$ERRFILE" &
  PID=$!
  PIDS+=("$PID")
}

# window_opens: until the program shows its window "Velvorn", managed by the
# window manager (or has ended); sets WIN.
window_opens() {
  local end=$((SECONDS + TIMEOUT))
  until WIN=$(xdotool search --all --onlyvisible --pid "$PID" --name '^Velvorn$' 2>/dev/null | head -1) &&
    [[ -n "$WIN" ]] && wmctrl -l | grep -qi "^$(printf '0x%08x' "$WIN") "; do
    kill -0 "$PID" 2>/dev/null || return 1
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# close WHAT: closes the window as its title bar's close button does (the
# window manager sends WM_DELETE_WINDOW) and checks that the program ends with 0.
close() {
  wmctrl -i -c "$(printf '0x%08x' "$WIN")"
  if until_ok "$TIMEOUT" eval '! kill -0 "$PID" 2>/dev/null || [[ $(ps -o stat= -p "$PID") == Z* ]]'; then
    wait "$PID"
    expect_eq "$1: exit code after closing the window" 0 "$?"
  else
    fail "$1: still running after its window was closed"
  fi
}

# shows WHAT EXPECTED: the window's captions, result label, button and title as read through AT-SPI.
shows() {
  local seen
  seen=$(/usr/bin/python3 "$HERE/atspi_read.py" --timeout "$TIMEOUT" --pid "$PID" shown)
  expect_eq "$1: window" "$2" "$seen"
}

ENGLISH='window "Velvorn"
label "Stitch Width: "
label "Stitch Height: "
label "Fabric Count: "
label "Each stitch covers:"
label "Extra fabric on each side: \n(inches)"
label ""
push button "Calculate"'

TRANSLATED='window "Velvorn"
label " Breite: "
label "Höhe:  "
label "Stoffdichte: "
label "Jeder Stich deckt:"
label "Zugabe je Seite:\n(Zoll)"
label ""
push button "Rechnen"'

# Fills in an exported template: each empty translation, by its original.
fill_in() { # LANGUAGE < template > filled
  sed -e "s/^language \"en-US\"\$/language \"$1\"/" \
    -e 's/^"Stitch Width: " = ""$/"Stitch Width: " = " Breite: "/' \
    -e 's/^"Stitch Height: " = ""$/"Stitch Height: " = "Höhe:  "/' \
    -e 's/^"Fabric Count: " = ""$/"Fabric Count: " = "Stoffdichte: "/' \
    -e 's/^"Each stitch covers:" = ""$/"Each stitch covers:" = "Jeder Stich deckt:"/' \
    -e 's/^"Extra fabric on each side: \\n(inches)" = ""$/"Extra fabric on each side: \\n(inches)" = "Zugabe je Seite:\\n(Zoll)"/' \
    -e 's/^"Calculate" = ""$/"Calculate" = "Rechnen"/' \
    -e 's/^"enter a whole number." = ""$/"enter a whole number." = "ganze Zahl eingeben."/' \
    -e 's/^"must be 1 or more." = ""$/"must be 1 or more." = "mindestens 1."/' \
    -e 's/^"must be 0 or more." = ""$/"must be 0 or more." = "mindestens 0."/'
}

# --- The exported file, filled in, beside the program ---------------------------
(cd "$CWD" && "$APP/velvorn" --export-tr >/dev/null) || fail "export failed"
fill_in en-US <"$CWD/velvorn.tr" >"$WORK/en-US.tr"
[[ $(grep -c '= ""$' "$WORK/en-US.tr") == 0 ]] || fail "fill_in left a text untranslated: $(cat "$WORK/en-US.tr")"
fill_in de-DE <"$CWD/velvorn.tr" >"$WORK/de-DE.tr"
mv "$CWD/velvorn.tr" "$WORK/template.tr"

# rows: WHAT | file put beside the program | file in the working directory | expected window
#       [| expected standard error]
check_window() {
  rm -f "$APP"/*.tr "$CWD"/*.tr
  [[ -n "$2" ]] && cp "$2" "$APP/velvorn.tr"
  [[ -n "$3" ]] && cp "$3" "$CWD/velvorn.tr"
  start
  if window_opens; then
    shows "$1" "$4"
    expect_eq "$1: window title (xdotool)" "Velvorn" "$(xdotool getwindowname "$WIN")"
    expect_eq "$1: standard error" "${5:-}" "$(cat "$ERRFILE")"
    close "$1"
  else
    fail "$1: no window; stderr: $(cat "$ERRFILE")"
  fi
}
check_window "no file" "" "" "$ENGLISH"
check_window "filled-in en-US file beside the program" "$WORK/en-US.tr" "" "$TRANSLATED"
check_window "exported file as it is" "$WORK/template.tr" "" "$ENGLISH"
check_window "de-DE file while the language is en-US" "$WORK/de-DE.tr" "" "$ENGLISH" \
  "velvorn: $APP/velvorn.tr: language \"de-DE\" is not the current language \"en-US\"; file has no effect"
check_window "en-US file in the working directory only" "" "$WORK/en-US.tr" "$ENGLISH"

# --- Faulty files: one warning line each, the window opens, nothing of them counts
# Each file translates "Calculate" before its fault: skipped as a whole, the button
# still reads "Calculate".
GOOD_START='language "en-US"\n"Calculate" = "Rechnen"\n'
make_big() { # past 1 MiB on line 1026: 41 bytes of entries, then lines of 1024 bytes
  printf "$GOOD_START"
  for ((i = 0; i < 1100; ++i)); do printf '#%01022d\n' 0; done
}
FAULTY=(
  # name of the file | how to make it (run in $APP) | the warning after "velvorn: $APP/"
  'bad-escape.tr|printf "$GOOD_START"'"'"'"Fabric Count: " = "Stoff\\q"\n'"'"' >bad-escape.tr|bad-escape.tr:3: bad escape \q; file skipped'
  'language.tr|printf '"'"'language "english"\n"Calculate" = "Rechnen"\n'"'"' >language.tr|language.tr:1: unknown language "english"; file skipped'
  'unterminated.tr|printf "$GOOD_START"'"'"'"Fabric Count: " = "Stoff\n'"'"' >unterminated.tr|unterminated.tr:3: unterminated text; file skipped'
  'utf8.tr|printf "$GOOD_START"'"'"'"Fabric Count: " = "Stoff\xff"\n'"'"' >utf8.tr|utf8.tr:3: invalid UTF-8; file skipped'
  'unparsable.tr|printf "$GOOD_START"'"'"'Fabric Count = Stoff\n'"'"' >unparsable.tr|unparsable.tr:3: cannot parse: expected "original" = "translation"; file skipped'
  'big.tr|make_big >big.tr|big.tr:1026: file larger than 1048576 bytes; file skipped'
  'folder.tr|mkdir folder.tr|folder.tr: not a regular file; file skipped'
  'pipe.tr|mkfifo pipe.tr|pipe.tr: not a regular file; file skipped'
  'dangling.tr|ln -s missing/file dangling.tr|dangling.tr: cannot open: No such file or directory; file skipped'
)
for row in "${FAULTY[@]}"; do
  IFS='|' read -r name make warning <<<"$row"
  rm -rf "$APP"/*.tr
  (cd "$APP" && eval "$make") || { fail "$name: could not make the file"; continue; }
  start
  if window_opens; then
    shows "$name" "$ENGLISH"
    expect_eq "$name: standard error" "velvorn: $APP/$warning" "$(cat "$ERRFILE")"
    close "$name"
  else
    fail "$name: no window; stderr: $(cat "$ERRFILE")"
  fi
done

# All of them at once, beside a good file: one line each, in name order, and the good file counts.
rm -rf "$APP"/*.tr
for row in "${FAULTY[@]}"; do
  IFS='|' read -r name make warning <<<"$row"
  (cd "$APP" && eval "$make")
  echo "velvorn: $APP/$warning"
done | LC_ALL=C sort >"$WORK/expected-warnings"
cp "$WORK/en-US.tr" "$APP/good.tr"
start
if window_opens; then
  shows "all faulty files and a good one" "$TRANSLATED"
  expect_eq "all faulty files: standard error" "$(cat "$WORK/expected-warnings")" "$(cat "$ERRFILE")"
  close "all faulty files"
else
  fail "all faulty files: no window; stderr: $(cat "$ERRFILE")"
fi

if ((FAILS)); then
  echo "$FAILS check(s) failed" >&2
  exit 1
fi
echo "all translation file checks passed"
