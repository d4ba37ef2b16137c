#!/usr/bin/env bash
# Starts the real program under valgrind's memcheck in a private X server with
# a window manager, closes its window as a person would (the window manager's
# close request), and fails on a definite leak or a memory error whose stack
# passes through the project's own code. Leaks wholly inside Qt and the system
# libraries are counted and shown, not failed on.
#   bash scripts/memcheck.sh [VELVORN_BINARY [OUTPUT_DIR]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(readlink -f "${1:-$root/build/calculator/velvorn}")
out=${2:-$(dirname "$bin")/memcheck}
deadline_s=${MEMCHECK_TIMEOUT:-180} # any one wait; valgrind starts Qt slowly
mkdir -p "$out"

# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
need_packages valgrind xvfb openbox wmctrl xdotool x11-utils python3 >"$out/apt.log" 2>&1 ||
  { echo "memcheck: cannot install what it needs (see $out/apt.log)" >&2; exit 1; }
[[ -x $bin ]] || { echo "memcheck: no program at $bin" >&2; exit 1; }

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# until_true SECONDS COMMAND...: polls COMMAND until it succeeds or time is up.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1 # poll interval; the deadline bounds the wait
  done
}

: >"$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
pids+=($!)
until_true 20 grep -q . "$out/display" || { echo "memcheck: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$out/display")
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
until_true 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
  { echo "memcheck: openbox did not start" >&2; exit 1; }

# No OpenGL: the window needs none, and Mesa's start-up only adds noise.
QT_XCB_GL_INTEGRATION=none valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=50 --child-silent-after-fork=yes \
  --xml=yes --xml-file="$out/valgrind.xml" \
  --log-file="$out/valgrind.log" "$bin" >"$out/velvorn.log" 2>&1 &
vg=$!
pids+=("$vg")
window_shown() { xdotool search --onlyvisible --name '^Velvorn$'; }
until_true "$deadline_s" window_shown || { echo "memcheck: the window never appeared" >&2; exit 1; }
wmctrl -c Velvorn || { echo "memcheck: wmctrl could not ask the window to close" >&2; exit 1; }
until_true "$deadline_s" bash -c "! kill -0 $vg" || { echo "memcheck: the program did not end after the close request" >&2; exit 1; }
wait "$vg"
code=$?
pids=("${pids[@]:0:2}")

python3 - "$out/valgrind.xml" "$root" <<'PY'
import sys, xml.etree.ElementTree as ET
xml_file, root = sys.argv[1], sys.argv[2]
ours_dirs = (root + "/framework/", root + "/calculator/")

def ours(frame):
    fn = frame.findtext("fn") or ""
    path = (frame.findtext("dir") or "") + "/" + (frame.findtext("file") or "")
    return "loom::" in fn or "velvorn::" in fn or path.startswith(ours_dirs)

def where(frame):
    fn = frame.findtext("fn") or frame.findtext("ip")
    f = frame.findtext("file")
    return f"{fn} ({f}:{frame.findtext('line')})" if f else f"{fn} ({frame.findtext('obj')})"

doc = ET.parse(xml_file).getroot()
failed, theirs = 0, 0
for err in doc.iter("error"):
    kind = err.findtext("kind")
    stack = err.find("stack")
    frames = list(stack.iter("frame")) if stack is not None else []
    if kind.startswith("Leak_") and kind != "Leak_DefinitelyLost":
        continue
    if kind.startswith(("Uninit", "SyscallParam", "ClientCheck")):
        # Uninitialised bytes are where they are used: libxcb, for one, sends
        # its own padding through writev on every start.
        inner = [f for f in frames if "/libc.so" not in (f.findtext("obj") or "")
                 and "vgpreload" not in (f.findtext("obj") or "")]
        at_fault = bool(inner) and ours(inner[0])
    else: # a definite leak, or a read, write or free of memory not ours to touch
        at_fault = any(ours(f) for f in frames)
    if at_fault:
        failed += 1
        what = err.findtext("xwhat/text") or err.findtext("what")
        print(f"memcheck: {kind}: {what}")
        for f in frames[:20]:
            print("    " + where(f))
    else:
        theirs += 1
print(f"memcheck: {failed} finding(s) in the project's code, {theirs} inside libraries only")
sys.exit(1 if failed else 0)
PY
found=$?
if ((code != 0)); then
  echo "memcheck: the program ended with exit code $code, not 0 (see $out/velvorn.log)" >&2
  exit 1
fi
exit "$found"
