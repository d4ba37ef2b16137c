#!/usr/bin/env bash
# shellcheck disable=SC2119 # e2e_ helpers with optional arguments, called without
# The real program's window on a private X server, used as a person would:
# opened, typed into, started with stray arguments, closed through the window
# manager; and started with no display at all.
#
# Usage: window.sh CASE VELVORN_BINARY SCREENSHOT_DIR
#   CASE: opens | close | close_after_typing | arguments | no_display

# shellcheck source-path=SCRIPTDIR source=lib.sh disable=SC2317 # case_* are called by name
source "$(dirname "$0")/lib.sh"

if [[ $# -ne 3 ]]; then
  echo "usage: $0 CASE VELVORN_BINARY SCREENSHOT_DIR" >&2
  exit 2
fi
CASE=$1
BIN=$(readlink -f "$2")
SHOTS=$3
mkdir -p "$SHOTS"

# Pixels a blinking text cursor and a focus frame may change between two
# pictures of the same window.
NOISE=300

# Points of velvorn.lay in layout units (its 308 x 280); the window is opened
# at its minimum size, which is that layout zoomed.
LAYOUT_W=308
LAYOUT_H=280
declare -A AT=(
  [size_width]="132 29" [size_height]="276 29"
  [fabric_count]="128 73" [stitch_covers]="272 73"
  [extra_fabric]="168 113" [calcbutton]="250 114")

# at NAME: that control's centre in window pixels, from the window's minimum size.
at() {
  local lx ly mw mh
  read -r lx ly <<<"${AT[$1]}"
  read -r mw mh <<<"$(e2e_min_size "$E2E_WIN")"
  echo $((lx * mw / LAYOUT_W)) $((ly * mh / LAYOUT_H))
}

# open [ARGS...]: starts the program and waits for its window (E2E_WIN).
open() {
  e2e_start_app "$BIN" "$@"
  e2e_wait_window "$E2E_APP_PID"
}

# close_expect_0 WHAT: closes the window through the window manager and checks
# that the program ends with 0.
close_expect_0() {
  e2e_close "$E2E_WIN"
  if ! e2e_wait_exit "$E2E_APP_PID"; then
    e2e_fail "$1: still running ${E2E_TIMEOUT}s after the close request"
    return
  fi
  if [[ $E2E_EXIT_CODE != 0 ]]; then
    e2e_app_output
    e2e_fail "$1: exit code $E2E_EXIT_CODE after the close request, expected 0"
  fi
}

case_opens() {
  open
  local windows min size
  windows=$(e2e_visible_windows "$E2E_APP_PID" | wc -l)
  e2e_expect_eq "windows shown" 1 "$windows"
  e2e_expect_eq "title" "Velvorn" "$(e2e_title "$E2E_WIN")"
  e2e_expect_eq "map state" IsViewable "$(e2e_map_state "$E2E_WIN")"

  min=$(e2e_min_size "$E2E_WIN")
  size=$(e2e_size "$E2E_WIN")
  echo "size $size, minimum size $min"
  if [[ ! $min =~ ^[1-9][0-9]*\ [1-9][0-9]*$ ]]; then
    e2e_fail "the window asks for no minimum size (WM_NORMAL_HINTS: [$min])"
  else
    read -r mw mh <<<"$min"
    read -r w h <<<"$size"
    ((w >= mw && h >= mh)) || e2e_fail "size ${w}x$h is below the minimum ${mw}x$mh"
  fi

  e2e_activate "$E2E_WIN"
  e2e_wait_painted "$E2E_WIN" "$SHOTS/window.png"
  echo "screenshot: $SHOTS/window.png"
  close_expect_0 "close after opening"
}

case_close() {
  open
  close_expect_0 "close request"
  [[ -z $(e2e_visible_windows "$E2E_APP_PID") ]] || e2e_fail "the window is still shown after the close request"
  [[ -s $E2E_TMP/app.out ]] && e2e_fail "the program printed on stdout: $(head -c 200 "$E2E_TMP/app.out")"
}

case_close_after_typing() {
  # control, text: digits, letters and both, into different fields
  local rows=(
    "size_width 120"
    "size_height abc"
    "fabric_count 1x4"
    "stitch_covers -2"
    "extra_fabric 3.5e"
  )
  local press
  for press in no yes; do
    open
    e2e_activate "$E2E_WIN"
    e2e_wait_painted "$E2E_WIN" "$E2E_TMP/before.png"
    local row name text
    for row in "${rows[@]}"; do
      read -r name text <<<"$row"
      # shellcheck disable=SC2046 # at gives two words
      e2e_click "$E2E_WIN" $(at "$name")
      e2e_type "$text"
    done
    # The typed text must show: else nothing was typed and the close proves nothing.
    e2e_wait_unlike "$E2E_WIN" "$E2E_TMP/before.png" "$NOISE" ||
      e2e_fail "typing changed only $E2E_LAST_DIFF pixels of the window"
    if [[ $press == yes ]]; then
      e2e_wait_painted "$E2E_WIN" "$E2E_TMP/typed.png"
      # shellcheck disable=SC2046
      e2e_click "$E2E_WIN" $(at calcbutton)
      e2e_wait_unlike "$E2E_WIN" "$E2E_TMP/typed.png" "$NOISE" ||
        e2e_fail "pressing Calculate changed only $E2E_LAST_DIFF pixels of the window"
      e2e_wait_painted "$E2E_WIN" "$SHOTS/typed-calculated.png"
      echo "screenshot: $SHOTS/typed-calculated.png"
      close_expect_0 "close after typing and Calculate"
    else
      e2e_wait_painted "$E2E_WIN" "$SHOTS/typed.png"
      echo "screenshot: $SHOTS/typed.png"
      close_expect_0 "close after typing"
    fi
  done
}

case_arguments() {
  # The plain start is the reference for everything that can be seen.
  open
  local title size
  title=$(e2e_title "$E2E_WIN")
  size=$(e2e_size "$E2E_WIN")
  e2e_activate "$E2E_WIN"
  e2e_wait_painted "$E2E_WIN" "$E2E_TMP/plain.png"
  close_expect_0 "no arguments"

  # Qt's own options among them: the program must not pass them on.
  local rows=(
    "--foo"
    "-style windows"
    "-reverse"
    "x y z"
    "-platform offscreen"
    "-qwindowtitle Other"
    "-qwindowgeometry 900x700+0+0"
    "-display :9999"
    "--"
  )
  local row args
  for row in "${rows[@]}"; do
    read -r -a args <<<"$row"
    echo "arguments: $row"
    open "${args[@]}"
    e2e_expect_eq "[$row] title" "$title" "$(e2e_title "$E2E_WIN")"
    e2e_expect_eq "[$row] size" "$size" "$(e2e_size "$E2E_WIN")"
    e2e_activate "$E2E_WIN"
    e2e_wait_like "$E2E_WIN" "$E2E_TMP/plain.png" "$NOISE" ||
      e2e_fail "[$row] the window looks different: $E2E_LAST_DIFF pixels differ from the plain start"
    close_expect_0 "[$row]"
  done
  # An empty argument, which a word list cannot hold.
  echo "arguments: ''"
  open ""
  e2e_expect_eq "[''] title" "$title" "$(e2e_title "$E2E_WIN")"
  close_expect_0 "['']"
}

case_no_display() {
  # env settings, then arguments; each must end the program with a message.
  local rows=(
    "-u DISPLAY|"
    "-u DISPLAY|--foo -style windows"
    "DISPLAY=|"
  )
  local row how args out err rc lines
  for row in "${rows[@]}"; do
    read -r -a how <<<"${row%%|*}"
    read -r -a args <<<"${row#*|}"
    out=$E2E_TMP/out
    err=$E2E_TMP/err
    timeout "$E2E_TIMEOUT" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${how[@]}" \
      "$BIN" "${args[@]}" </dev/null >"$out" 2>"$err"
    rc=$?
    lines=$(wc -l <"$err")
    echo "[$row] exit code $rc, stderr: $(cat "$err")"
    if ((rc == 0 || rc >= 124)); then
      # 124: the timeout; above 128: a signal, such as Qt's abort.
      e2e_fail "[$row] exit code $rc, expected a plain failure (1..123)"
    fi
    e2e_expect_eq "[$row] lines on stderr" 1 "$lines"
    grep -q 'DISPLAY' "$err" || e2e_fail "[$row] the message does not name DISPLAY"
    [[ -s $out ]] && e2e_fail "[$row] printed on stdout: $(cat "$out")"
  done

  # A window system that is named but cannot start: one line, no abort; and
  # the program's name at its head whatever the executable is called or argv
  # holds. Rows: WHAT | program (velvorn, or a copy named stitch<line break>calc)
  # | how it is started | environment | the line's start.
  [[ -n ${E2E_EXEC_ARGV:-} ]] || e2e_die "E2E_EXEC_ARGV (the exec_argv helper) is not set"
  local nl_bin="$E2E_TMP/bin/stitch"$'\n'"calc"
  mkdir -p "$E2E_TMP/bin" && cp "$BIN" "$nl_bin"
  local no_display="no display: set DISPLAY (for example run it under xvfb-run)"
  local failing="cannot start the window system: "
  local starts=(
    "display without a server|velvorn|plain|DISPLAY=:9999|velvorn: $failing"
    "platform that does not exist|velvorn|plain|-u DISPLAY QT_QPA_PLATFORM=nosuch|velvorn: $failing"
    "line break in the name, no display|line break|plain|-u DISPLAY|stitch?calc: $no_display"
    "line break in the name, display without a server|line break|plain|DISPLAY=:9999|stitch?calc: $failing"
    "empty argv, no display|velvorn|empty argv|-u DISPLAY|velvorn: $no_display"
    "empty argv, display without a server|velvorn|empty argv|DISPLAY=:9999|velvorn: $failing"
    "empty argv and a line break in the name|line break|empty argv|-u DISPLAY|stitch?calc: $no_display"
    "argv[0] with a line break|velvorn|argv0|-u DISPLAY|velvorn: $no_display"
  )
  local what bin start envs head run
  for row in "${starts[@]}"; do
    IFS='|' read -r what bin start envs head <<<"$row"
    read -r -a how <<<"$envs"
    [[ $bin == velvorn ]] && bin=$BIN || bin=$nl_bin
    case $start in
      plain) run=("$bin") ;;
      "empty argv") run=("$E2E_EXEC_ARGV" "$bin") ;;
      argv0) run=("$E2E_EXEC_ARGV" "$bin" $'velvorn\nFAKE: line') ;;
    esac
    timeout "$E2E_TIMEOUT" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${how[@]}" "${run[@]}" \
      </dev/null >"$out" 2>"$err"
    rc=$?
    echo "[$what] exit code $rc, stderr: $(cat "$err")"
    ((rc >= 1 && rc < 124)) || e2e_fail "[$what] exit code $rc, expected a plain failure (1..123)"
    e2e_expect_eq "[$what] lines on stderr" 1 "$(wc -l <"$err")"
    [[ $(cat "$err") == "$head"* ]] || e2e_fail "[$what] the line does not start with [$head]"
    [[ -s $out ]] && e2e_fail "[$what] printed on stdout: $(cat "$out")"
  done
  # Qt's own words, past the head, still say why.
  timeout "$E2E_TIMEOUT" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9999 "$BIN" </dev/null 2>"$err"
  grep -q ':9999' "$err" || e2e_fail "[DISPLAY=:9999] the message does not name the display: $(cat "$err")"
  compgen -G "core*" >/dev/null && e2e_fail "a core file was left in $(pwd)"
}

e2e_init
cd "$E2E_TMP" || exit 1 # a core file would land here, not in the source tree
case $CASE in
  no_display)
    ;;
  opens | close | close_after_typing | arguments)
    e2e_require
    e2e_start_x
    ;;
  *)
    echo "unknown case: $CASE" >&2
    exit 2
    ;;
esac
"case_$CASE"
e2e_finish
