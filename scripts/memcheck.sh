#!/usr/bin/env bash
# Starts the real program under valgrind's memcheck in a private X server with
# a window manager, closes its window as a person would (the window manager's
# close request), and fails on a definite leak or a memory error whose stack
# passes through the project's own code. Leaks wholly inside Qt and the system
# libraries are counted and shown, not failed on. Those of Qt's own objects
# that a call from the project's code merely set off are suppressed
# (scripts/valgrind.supp).
#   bash scripts/memcheck.sh [VELVORN_BINARY [OUTPUT_DIR]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
bin=$(readlink -f "${1:-$(build_dir test)/calculator/velvorn}")
out=${2:-$(dirname "$bin")/memcheck}
deadline_s=${MEMCHECK_TIMEOUT:-180} # any one wait; valgrind starts Qt slowly
mkdir -p "$out"

need_sets valgrind x11 >"$out/apt.log" 2>&1 ||
  { echo "memcheck: cannot install what it needs (see $out/apt.log)" >&2; exit 1; }
[[ -x $bin ]] || { echo "memcheck: no program at $bin" >&2; exit 1; }

# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_init
E2E_TIMEOUT=$deadline_s
e2e_start_x 1024x768x24

# No OpenGL: the window needs none, and Mesa's start-up only adds noise.
e2e_start_app env QT_XCB_GL_INTEGRATION=none valgrind --tool=memcheck --leak-check=full \
  --show-leak-kinds=definite --errors-for-leak-kinds=definite --num-callers=50 --child-silent-after-fork=yes \
  --suppressions="$root/scripts/valgrind.supp" \
  --xml=yes --xml-file="$out/valgrind.xml" --log-file="$out/valgrind.log" "$bin"
e2e_wait_window "$E2E_APP_PID"
e2e_close "$E2E_WIN" || e2e_die "the window manager could not be asked to close the window"
e2e_wait_exit "$E2E_APP_PID" || e2e_die "the program did not end after the close request"
code=$E2E_EXIT_CODE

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
  echo "memcheck: the program ended with exit code $code, not 0" >&2
  e2e_app_output
  exit 1
fi
exit "$found"
