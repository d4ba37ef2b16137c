# Shared part of the person_*.sh tests: the real velvorn binary on a private
# X server with a window manager (lib.sh), driven with xdotool and read
# through AT-SPI on a private D-Bus session, as a screen reader reads it.
#
# A test sources this file with its arguments:  VELVORN_BINARY OUTPUT_DIR
# Every wait polls a condition until a deadline; none sleeps for a guess.

set -u

if [[ $# -lt 2 ]]; then
  echo "usage: $0 VELVORN_BINARY OUTPUT_DIR" >&2
  exit 2
fi

# shellcheck source=../../scripts/packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/packages.sh"

# Installs what is missing of the AT-SPI packages when we may; else skips (77),
# or fails under E2E_STRICT=1, as lib.sh does for its own tools.
person_require_packages() {
  local missing
  # shellcheck disable=SC2046 # one word a package
  missing=$(missing_packages $(packages_of atspi))
  [[ -n $missing ]] || return 0
  if ((EUID == 0)) && need_sets atspi >/dev/null 2>&1; then
    return 0
  fi
  echo "missing Debian packages: $missing" >&2
  [[ ${E2E_STRICT:-0} == 1 ]] && exit 1
  echo "SKIPPED" >&2
  exit 77
}

# A private session bus for the accessibility bus to hang off. That bus keeps
# its socket in XDG_RUNTIME_DIR (else in ~/.cache, where parallel tests would
# take each other's), so each test gets its own; no DISPLAY either, so that
# the bus is not announced on another X server. The bus daemons' chatter goes
# to a log; the test's own output goes on through fds 3 and 4.
if [[ -z ${VELVORN_PERSON_BUS:-} ]]; then
  person_require_packages
  mkdir -p "$2"
  runtime=$(mktemp -d /tmp/velvorn-person.XXXXXX) || exit 1
  exec env -u DISPLAY -u AT_SPI_BUS_ADDRESS VELVORN_PERSON_BUS="$runtime" XDG_RUNTIME_DIR="$runtime" \
    dbus-run-session -- bash "$0" "$@" 3>&2 4>&1 >>"$2/$(basename "$0" .sh).bus.log" 2>&1
fi
exec 1>&4 2>&3 3>&- 4>&-

PERSON_BIN=$(readlink -f "$1")
PERSON_OUT=$(mkdir -p "$2/$(basename "$0" .sh)" && cd "$2/$(basename "$0" .sh)" && pwd)
PERSON_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PERSON_PYTHON=/usr/bin/python3 # Debian's, where python3-gi lives

# shellcheck source=lib.sh
source "$PERSON_DIR/lib.sh"
e2e_init
trap 'e2e_cleanup; [[ $VELVORN_PERSON_BUS == /tmp/velvorn-person.* ]] && rm -rf "$VELVORN_PERSON_BUS"' EXIT
e2e_require dbus-run-session:dbus

person_passed=0

ok() {
  person_passed=$((person_passed + 1))
  echo "PASS: $*"
}

not_ok() { e2e_fail "$*"; }

# Ends the test at once: what follows cannot be meaningful.
die() { e2e_die "$*"; }

person_finish() {
  echo "$person_passed passed, $E2E_FAILURES failed"
  e2e_finish
}

at() { "$PERSON_PYTHON" "$PERSON_DIR/atspi_read.py" --timeout "$E2E_TIMEOUT" "$@"; }

# Starts the X server, openbox and the program with Qt's accessibility on;
# returns once the window shows all its controls to AT-SPI.
person_start() {
  e2e_start_x
  e2e_start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$PERSON_BIN"
  e2e_wait_window "$E2E_APP_PID"
  local window
  window=$(at wait-window) || { e2e_app_output; die "velvorn's window never appeared on the accessibility bus"; }
  [[ $window == "velvorn: frame 'Velvorn'" ]] && ok "AT-SPI shows the application velvorn with its frame Velvorn" ||
    not_ok "AT-SPI shows '$window', not the application velvorn with a frame named Velvorn"
}

# Clicks the middle of a control, where AT-SPI places it on the screen.
click_control() {
  local xy
  xy=$(at where "$1") || die "cannot find $1"
  xdotool mousemove "${xy% *}" "${xy#* }" click 1
}

# Clicks into a field and waits until it holds the keyboard focus.
focus_field() {
  click_control "$1"
  at wait-focus "$1" >/dev/null || die "clicking $1 did not put the focus there"
}

# type_into FIELD KEYS WANT: replaces what the field holds by typing KEYS;
# fails unless it comes to show WANT.
type_into() {
  focus_field "$1"
  xdotool key ctrl+a BackSpace
  [[ -z $2 ]] || e2e_type "$2"
  at wait-text "$1" "$3"
}

# Shows a text with its blanks and line breaks visible.
quoted() { printf '%q' "$1"; }

# read_result VAR: sets VAR to the result area's text as it is now, its final
# line break included (which a command substitution would drop).
read_result() {
  local text
  text=$(at text result && echo .)
  printf -v "$1" '%s' "${text%.}"
}

# expect_result DESCRIPTION TEXT: the result area must come to show TEXT.
expect_result() {
  local seen
  if seen=$(at wait-text result "$2" 2>&1); then
    ok "$1"
  else
    not_ok "$1: $seen"
  fi
}

# close_and_expect_exit_0 alt+F4|wmctrl: the window manager's close request,
# by its key (which must leave no key held) or as the title bar's close button
# sends it; the program must end with exit code 0.
close_and_expect_exit_0() {
  if [[ $1 == wmctrl ]]; then
    e2e_close "$E2E_WIN"
  else
    e2e_activate "$E2E_WIN"
    e2e_chord "$1"
  fi
  if e2e_wait_exit "$E2E_APP_PID"; then
    [[ $E2E_EXIT_CODE -eq 0 ]] && ok "closing the window ($1) ends the program with exit code 0" ||
      not_ok "closing the window ($1) ended the program with exit code $E2E_EXIT_CODE"
  else
    not_ok "the program still runs ${E2E_TIMEOUT}s after its window was closed ($1)"
  fi
}
