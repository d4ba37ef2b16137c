#!/usr/bin/env bash
# shellcheck disable=SC2119 # e2e_ helpers with optional arguments, called without
# Builds Velvorn (Release) and opens its window.
#
# With a display (DISPLAY set) the program runs on it; arguments are passed on.
# Without one, it opens on a virtual X server (Xvfb) with a small window
# manager, saves a screenshot in out/velvorn-window.png and closes the window
# again, so that the command ends by itself.
#
# Installs what it needs with apt-get (as root) when it is missing. Builds in
# build-release/ (the preset "release"), or in VELVORN_BUILD_ROOT/build-release/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"

need_sets build
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
bin=$(build_dir release)/calculator/velvorn

if [[ -n ${DISPLAY:-} ]]; then
  echo "Opening Velvorn on display $DISPLAY"
  exec "$bin" "$@"
fi

echo "No display: DISPLAY is not set, so the window cannot be shown on a screen here."
echo "Opening it on a virtual X server (Xvfb) instead and taking a screenshot."
need_sets x11

export E2E_STRICT=1
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_init
e2e_require
e2e_start_x
e2e_start_app "$bin" "$@"
e2e_wait_window "$E2E_APP_PID"
e2e_activate "$E2E_WIN"
mkdir -p "$root/out"
shot=$root/out/velvorn-window.png
e2e_wait_painted "$E2E_WIN" "$shot"
echo "The window \"$(e2e_title "$E2E_WIN")\" opened; screenshot: $shot"
echo "Open that file in any image viewer to see the window."
echo "To use the program, run this command in a desktop session, or start a"
echo "virtual X server and run it there (a VNC server such as x11vnc on that"
echo "display lets a viewer reach it):"
echo "  Xvfb :1 -screen 0 1280x1024x24 &  DISPLAY=:1 $bin"

# The window manager's close request, as a click on the window's close button.
e2e_close "$E2E_WIN"
e2e_wait_exit "$E2E_APP_PID" || e2e_die "Velvorn did not end within ${E2E_TIMEOUT}s of the close request"
echo "Closed the window; Velvorn ended with exit code $E2E_EXIT_CODE."
exit "$E2E_EXIT_CODE"
