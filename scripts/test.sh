#!/usr/bin/env bash
# Builds Velvorn with its tests and runs them all with CTest; exits non-zero
# if any fails. Needs no display and no input: the window tests use Qt's
# offscreen platform, the end-to-end tests start their own Xvfb.
#
# Installs what it needs with apt-get (as root) when it is missing. Builds in
# build-test/ (the preset "test"), or in VELVORN_BUILD_ROOT/build-test/.
# Prints each stage's wall time ("== stage NAME: N s").
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$root/scripts/packages.sh"
cd "$root"
start=$SECONDS

t=$SECONDS
need_sets build tests valgrind x11 atspi
stage_done packages "$t"

t=$SECONDS
cmake --preset test
cmake --build --preset test
stage_done build "$t"

# Everything the tests need is installed: a missing tool is a failure, not a skip.
export E2E_STRICT=1
status=0
t=$SECONDS
ctest --preset test </dev/null || status=$?
stage_done ctest "$t"
# Bad input and faults: the suite again under ASan and UBSan, then each fuzzer for 30 s.
t=$SECONDS
bash "$root/scripts/sanitize.sh" || status=$?
stage_done sanitizers "$t"
t=$SECONDS
bash "$root/scripts/fuzz.sh" 30 </dev/null || status=$?
stage_done fuzzers "$t"
# The Windows build: velvorn.exe cross-built, its tests and the program under Wine.
t=$SECONDS
bash "$root/scripts/test-windows.sh" </dev/null || status=$?
stage_done windows "$t"
echo "scripts/test.sh: $((SECONDS - start)) s, exit code $status"
exit "$status"
