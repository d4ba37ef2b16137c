#!/usr/bin/env bash
# velvorn.exe as the MinGW binutils read it back, on the build machine:
#   exe_file_check.sh EXE VERSION
# - the PE header: 64-bit (PE32+ for x86-64) and the GUI subsystem;
# - imports: none of MinGW's DLLs (libstdc++, libgcc, winpthread), linked in;
# - stripped: no debug sections and no symbol table; the debug information is
#   in EXE.debug, which the file names in its debug link;
# - resources: one manifest (RT_MANIFEST, id 1) and one VERSIONINFO, read back
#   by windres, with the version VERSION; no icon.
# Exit 0 when all hold; 1 with a line per fault.
set -uo pipefail

exe=$1 version=$2
prefix=x86_64-w64-mingw32
faults=0
fault() { echo "FAIL: $*"; faults=$((faults + 1)); }

header=$("$prefix-objdump" -p "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }
format=$(sed -n 's/.*file format //p' <<<"$header")
magic=$(awk '$1 == "Magic" { print $2, $3 }' <<<"$header")
subsystem=$(awk '$1 == "Subsystem" { print $2 }' <<<"$header")
if [[ $format == pei-x86-64 && $magic == "020b (PE32+)" && $subsystem == 00000002 ]]; then
  echo "ok: PE32+ for x86-64 ($format, magic $magic), GUI subsystem ($subsystem)"
else
  fault "header: format '$format', magic '$magic', subsystem '$subsystem'; expected pei-x86-64, 020b (PE32+), 00000002"
fi
dlls=$(awk '/DLL Name:/ { print $3 }' <<<"$header" | tr '\n' ' ')
echo "   imports only: $dlls"
if grep -qiE 'libstdc|libgcc|libwinpthread' <<<"$dlls"; then fault "$(basename "$exe") needs MinGW's DLLs: $dlls"; fi

sections=$("$prefix-objdump" -h "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }
if grep -q ' \.debug_' <<<"$sections"; then fault "debug sections left in $(basename "$exe")"; fi
symbols=$("$prefix-objdump" -t "$exe")
if grep -q '^\[ *[0-9]*\]' <<<"$symbols"; then fault "symbol table left in $(basename "$exe")"; fi
link=$("$prefix-objcopy" --dump-section .gnu_debuglink=/dev/stdout "$exe" 2>/dev/null | tr -d '\0' | head -c 200)
[[ $link == "$(basename "$exe").debug"* ]] || fault "debug link names '$link', not $(basename "$exe").debug"
[[ -f $exe.debug ]] && grep -q ' \.debug_info' <<<"$("$prefix-objdump" -h "$exe.debug")" ||
  fault "no debug information in $exe.debug"

rc=$("$prefix-windres" -i "$exe" -O rc 2>&1) || { echo "FAIL: windres cannot read the resources: $rc"; exit 1; }
types=$(grep -o '^/\* Type: [^ ]*' <<<"$rc" | awk '{ print $3 }' | sort | tr '\n' ' ')
[[ $types == "24 version " ]] || fault "resource types '$types', expected the manifest (24) and version only"
grep -qx '1 24 /\* RT_MANIFEST \*/' <<<"$rc" || fault "the manifest is not resource 1"

IFS=. read -r major minor patch <<<"$version"
grep -qx " FILEVERSION $major, $minor, $patch, 0" <<<"$rc" || fault "FILEVERSION is not $version"
grep -qx " PRODUCTVERSION $major, $minor, $patch, 0" <<<"$rc" || fault "PRODUCTVERSION is not $version"
for pair in "ProductName|Velvorn" "OriginalFilename|velvorn.exe" "FileVersion|$version" \
  "ProductVersion|$version" "InternalName|velvorn"; do
  grep -qF "VALUE \"${pair%%|*}\", \"${pair#*|}\"" <<<"$rc" || fault "no ${pair%%|*} \"${pair#*|}\""
done

# The manifest's text, from windres's quoted lines.
manifest=$(awk '/^1 24 / { on = 1; next } on && /^END/ { exit } on && /^  "/ { sub(/^  "/, ""); sub(/"$/, ""); gsub(/""/, "\""); gsub(/\\n/, ""); print }' <<<"$rc")
for want in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>' \
  "version=\"$version.0\"" 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
  'requestedExecutionLevel level="asInvoker"'; do
  grep -qF "$want" <<<"$manifest" || fault "the manifest lacks $want"
done

if ((faults)); then
  exit 1
fi
echo "ok: $(basename "$exe") stripped ($(stat -c %s "$exe") bytes, debug information in $(basename "$exe").debug);" \
  "manifest and version $version read back"
