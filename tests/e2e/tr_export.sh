#!/bin/bash
# "velvorn --export-tr" as a user runs it: no display needed, the template in
# the working directory, never over an existing file, a failed write reported.
#
#   tr_export.sh PATH/TO/velvorn
set -u
VELVORN=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILS=0
fail() { echo "FAIL: $*" >&2; FAILS=$((FAILS + 1)); }

# run DIR ARGS...: runs the program in DIR with no window system; sets RC, OUT, ERR.
run() {
  local dir=$1
  shift
  (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$VELVORN" "$@") \
    >"$WORK/out" 2>"$WORK/err"
  RC=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

expect_eq() { # WHAT EXPECTED ACTUAL
  [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

TEMPLATE='# Translation template. Write each text'"'"'s translation between the empty
# quotes on its right. Put the file, under any name ending in ".tr",
# beside the program. A translation left empty changes nothing.
# Escapes inside quotes: \n line break, \t tab, \" quote, \\ backslash.
# Keep the language line: the program runs in "en-US" only,
# and a file for any other language has no effect.
language "en-US"

"Stitch Width: " = ""
"Stitch Height: " = ""
"Fabric Count: " = ""
"Each stitch covers:" = ""
"Extra fabric on each side: \n(inches)" = ""
"Calculate" = ""
"enter a whole number." = ""
"must be 1 or more." = ""
"must be 0 or more." = ""'

# --- Writes the template, says where, ends with 0 -----------------------------
D=$(mkdir "$WORK/fresh" && cd "$WORK/fresh" && pwd -P)
run "$D" --export-tr
expect_eq "first export: exit code" 0 "$RC"
expect_eq "first export: stdout" "Wrote $D/velvorn.tr" "$OUT"
expect_eq "first export: stderr" "" "$ERR"
printf '%s\n' "$TEMPLATE" >"$WORK/expected.tr"
cmp -s "$WORK/expected.tr" "$D/velvorn.tr" || fail "exported file differs: $(diff "$WORK/expected.tr" "$D/velvorn.tr")"
expect_eq "first export: files left" "velvorn.tr" "$(ls -A "$D")"

# The option counts wherever it stands among other arguments.
D2=$(mkdir "$WORK/among" && cd "$WORK/among" && pwd -P)
run "$D2" -style fusion --export-tr extra
expect_eq "export among other arguments: exit code" 0 "$RC"
cmp -s "$WORK/expected.tr" "$D2/velvorn.tr" || fail "export among other arguments: file differs"

# --- Never overwrites: neither its own template nor a filled-in file -----------
run "$D" --export-tr
expect_eq "second export: exit code" 1 "$RC"
expect_eq "second export: stdout" "" "$OUT"
expect_eq "second export: stderr" "velvorn: $D/velvorn.tr already exists; not overwritten" "$ERR"
cmp -s "$WORK/expected.tr" "$D/velvorn.tr" || fail "second export changed the file"

printf 'language "de-DE"\n"Calculate" = "Berechnen"\n' >"$D/velvorn.tr"
cp "$D/velvorn.tr" "$WORK/filled.tr"
run "$D" --export-tr
expect_eq "export over a filled-in file: exit code" 1 "$RC"
cmp -s "$WORK/filled.tr" "$D/velvorn.tr" || fail "export overwrote a filled-in file"

# A dangling link of that name is not followed to create its target.
D3=$(mkdir "$WORK/link" && cd "$WORK/link" && pwd -P)
ln -s "$WORK/nowhere/velvorn.tr" "$D3/velvorn.tr"
run "$D3" --export-tr
expect_eq "export onto a dangling link: exit code" 1 "$RC"
expect_eq "export onto a dangling link: stderr" "velvorn: $D3/velvorn.tr already exists; not overwritten" "$ERR"
[[ -e "$WORK/nowhere" ]] && fail "export onto a dangling link created its target"

# --- A write that fails: exit code 1, one line, no file left behind ------------
# The file cannot be created at all (root may write anywhere, but not here).
run /proc --export-tr
expect_eq "export in /proc: exit code" 1 "$RC"
expect_eq "export in /proc: stdout" "" "$OUT"
[[ "$ERR" == "velvorn: cannot create /proc/velvorn.tr: "* && "$ERR" != *$'\n'* ]] ||
  fail "export in /proc: stderr is [$ERR]"

# The file is created, then writing it fails half-way (a file-size limit of 0
# stands in for a full disk). The messages go through a pipe, which the limit spares.
D4=$(mkdir "$WORK/full" && cd "$WORK/full" && pwd -P)
ERR=$( (ulimit -f 0 && cd "$D4" && exec env -u DISPLAY "$VELVORN" --export-tr) 2>&1 >/dev/null)
RC=$?
expect_eq "export with a failing write: exit code" 1 "$RC"
expect_eq "export with a failing write: stderr" "velvorn: cannot write $D4/velvorn.tr: File too large" "$ERR"
[[ -e "$D4/velvorn.tr" ]] && fail "a failed write left $D4/velvorn.tr behind"

# The file is written, but the line that says so cannot be: that is no success.
D7=$(mkdir "$WORK/devfull" && cd "$WORK/devfull" && pwd -P)
(cd "$D7" && exec env -u DISPLAY "$VELVORN" --export-tr) >/dev/full 2>"$WORK/err"
RC=$?
expect_eq "export to a full standard output: exit code" 1 "$RC"
expect_eq "export to a full standard output: stderr" \
  "velvorn: wrote $D7/velvorn.tr but cannot say so on standard output: No space left on device" "$(cat "$WORK/err")"
cmp -s "$WORK/expected.tr" "$D7/velvorn.tr" || fail "export to a full standard output: file differs"

# --- The file's name is the executable's --------------------------------------
mkdir "$WORK/bin" && cp "$VELVORN" "$WORK/bin/stitchcalc"
D5=$(mkdir "$WORK/renamed" && cd "$WORK/renamed" && pwd -P)
(cd "$D5" && env -u DISPLAY "$WORK/bin/stitchcalc" --export-tr >"$WORK/out" 2>&1)
expect_eq "renamed program: output" "Wrote $D5/stitchcalc.tr" "$(cat "$WORK/out")"
cmp -s "$WORK/expected.tr" "$D5/stitchcalc.tr" || fail "renamed program: file differs"

# A line break in that name names the file, but never splits a message.
NL_NAME=$'stitch\ncalc'
cp "$VELVORN" "$WORK/bin/$NL_NAME"
D8=$(mkdir "$WORK/line-break" && cd "$WORK/line-break" && pwd -P)
(cd "$D8" && exec env -u DISPLAY "$WORK/bin/$NL_NAME" --export-tr) >"$WORK/out" 2>"$WORK/err"
expect_eq "name with a line break: stdout" "Wrote $D8/stitch?calc.tr" "$(cat "$WORK/out")"
expect_eq "name with a line break: stderr" "" "$(cat "$WORK/err")"
cmp -s "$WORK/expected.tr" "$D8/$NL_NAME.tr" || fail "name with a line break: file differs"
(cd "$D8" && exec env -u DISPLAY "$WORK/bin/$NL_NAME" --export-tr) >"$WORK/out" 2>"$WORK/err"
expect_eq "name with a line break, second export: stderr" \
  "stitch?calc: $D8/stitch?calc.tr already exists; not overwritten" "$(cat "$WORK/err")"

# --- Any other argument changes nothing: the program goes on to start ----------
# (with no display, that start ends at once with its own message)
D6=$(mkdir "$WORK/other" && cd "$WORK/other" && pwd -P)
run "$D6"
BASE_RC=$RC BASE_ERR=$ERR
[[ $BASE_RC -ne 0 && -n "$BASE_ERR" ]] || fail "no display: expected the start to fail, got $BASE_RC [$BASE_ERR]"
for arg in --export-tr=velvorn.tr --EXPORT-TR -export-tr export-tr " --export-tr" --export-tr/; do
  run "$D6" "$arg"
  expect_eq "argument [$arg]: exit code" "$BASE_RC" "$RC"
  expect_eq "argument [$arg]: stderr" "$BASE_ERR" "$ERR"
  expect_eq "argument [$arg]: files written" "" "$(ls -A "$D6")"
done

if ((FAILS)); then
  echo "$FAILS check(s) failed" >&2
  exit 1
fi
echo "all export checks passed"
