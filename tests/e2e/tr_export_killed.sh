#!/bin/bash
# "velvorn --export-tr" killed between its steps. strace sends the real
# program a signal as it enters a system call, so each kill lands at the same
# point in every run, however busy the machine: SIGKILL ends it before that
# call, a signal it could catch (SIGTERM, SIGINT, SIGHUP) right after it:
#   write   the temporary is created (and written)
#   fsync   written (and flushed to the disk)
#   link    flushed (and named velvorn.tr)
#   unlink  named velvorn.tr (and the temporary's own name removed)
# After each: velvorn.tr is missing or the whole template, what is left is
# never loaded as a translation file, and the next export writes the file or
# refuses to replace it.
#
#   tr_export_killed.sh PATH/TO/velvorn
set -u
VELVORN=$(realpath "$1")
if ! command -v strace >/dev/null 2>&1; then
  echo "missing strace" >&2
  [[ ${E2E_STRICT:-0} == 1 ]] && exit 1
  echo "SKIPPED" >&2
  exit 77
fi
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "SKIPPED: strace cannot trace here (ptrace not permitted)" >&2
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*" >&2; FAILS=$((FAILS + 1)); }
expect_eq() { [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"; }

# The whole template, as an export that is not interrupted writes it.
mkdir "$WORK/whole"
(cd "$WORK/whole" && env -u DISPLAY "$VELVORN" --export-tr >/dev/null) || { echo "plain export failed" >&2; exit 1; }

# rows: system calls | signal | velvorn.tr there after the kill | temporaries left
ROWS=(
  "write|KILL|no|1" "write|TERM|no|1"
  "fsync,fdatasync|KILL|no|1" "fsync,fdatasync|INT|no|1"
  "link,linkat|KILL|no|1" "link,linkat|HUP|yes|1"
  "unlink,unlinkat|KILL|yes|1" "unlink,unlinkat|TERM|yes|0"
)
# Under AddressSanitizer the runtime writes to pipes of its own from the start:
# the first write is not ours there.
instrumented=no
ldd "$VELVORN" 2>/dev/null | grep -q 'libasan' && instrumented=yes
n=0
for row in "${ROWS[@]}"; do
  IFS='|' read -r calls sig named temps <<<"$row"
  what="SIG$sig on entering ${calls%%,*}"
  if [[ $calls == write && $instrumented == yes ]]; then
    echo "not checked under AddressSanitizer: $what"
    continue
  fi
  D="$WORK/$((n += 1))"
  mkdir "$D" && D=$(cd "$D" && pwd -P)
  # A runner may have passed the signal on ignored: the program gets it at its default.
  reset=()
  [[ $sig != KILL ]] && reset=(--default-signal="$sig")
  # In a subshell of its own, whose report of the signal goes nowhere.
  rc=$(cd "$D" && {
    env -u DISPLAY "${reset[@]}" strace -qq -o /dev/null -e trace="$calls" -e inject="$calls:signal=$sig" \
      "$VELVORN" --export-tr >"$WORK/out" 2>"$WORK/err"
    echo $?
  } 2>/dev/null)
  expect_eq "$what: exit status" "$((128 + $(kill -l "$sig")))" "$rc"
  expect_eq "$what: stdout" "" "$(cat "$WORK/out")"

  expect_eq "$what: temporaries left" "$temps" "$(cd "$D" && ls -A | grep -cxE 'velvorn\.tr\.[A-Za-z0-9]{6}')"
  if [[ $named == yes ]]; then
    cmp -s "$WORK/whole/velvorn.tr" "$D/velvorn.tr" || fail "$what: velvorn.tr is not the whole template"
  elif [[ -e $D/velvorn.tr || -L $D/velvorn.tr ]]; then
    fail "$what: velvorn.tr exists ($(wc -c <"$D/velvorn.tr") bytes)"
  fi
  expect_eq "$what: other files" "" "$(cd "$D" && ls -A | grep -vxE 'velvorn\.tr(\.[A-Za-z0-9]{6})?')"

  # Started from that folder, the program loads what lies beside it: no
  # warning, only the missing display ends it.
  cp "$VELVORN" "$D/velvorn"
  (cd "$D" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ./velvorn) >/dev/null 2>"$WORK/err"
  expect_eq "$what: a start beside what is left" \
    "velvorn: no display: set DISPLAY (for example run it under xvfb-run)" "$(cat "$WORK/err")"

  (cd "$D" && exec env -u DISPLAY "$VELVORN" --export-tr) >"$WORK/out" 2>"$WORK/err"
  rc=$?
  if [[ $named == yes ]]; then
    expect_eq "$what: next export" "1|velvorn: $D/velvorn.tr already exists; not overwritten" "$rc|$(cat "$WORK/err")"
  else
    expect_eq "$what: next export" "0|Wrote $D/velvorn.tr" "$rc|$(cat "$WORK/out")"
    cmp -s "$WORK/whole/velvorn.tr" "$D/velvorn.tr" || fail "$what: the next export's file differs"
  fi
done

if ((FAILS)); then
  echo "$FAILS check(s) failed" >&2
  exit 1
fi
echo "all $n interrupted exports checked"
