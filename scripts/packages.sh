# shellcheck shell=bash
# shellcheck disable=SC2034 # the PACKAGES_ sets are read by name
# What the scripts here share: the Debian packages each task needs, defined
# once; installing the missing ones; where the builds go; how many jobs.
# Sourced by every script that builds or installs something.

# --- package sets --------------------------------------------------------------
# need_sets NAME... installs these; a set is an array PACKAGES_NAME.
PACKAGES_build=(cmake g++ ninja-build pkg-config qt6-base-dev libxcb1-dev fonts-dejavu-core) # velvorn on Qt 6
PACKAGES_tests=(libgtest-dev libgmock-dev strace)                         # the tests; kills placed at system calls
PACKAGES_valgrind=(valgrind)                                              # memcheck, callgrind
PACKAGES_x11=(xvfb openbox xdotool wmctrl x11-utils imagemagick python3)  # a private X server, driven, photographed
PACKAGES_atspi=(dbus at-spi2-core python3-gi gir1.2-atspi-2.0)             # the window read as a screen reader does
PACKAGES_fuzz=(clang libclang-rt-14-dev)                                   # libFuzzer
PACKAGES_windows=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest cmake ninja-build g++) # velvorn.exe
PACKAGES_wine=(wine64)                                                     # velvorn.exe run here
PACKAGES_bench=(libx11-dev libxdamage-dev libbenchmark-dev python3)        # timing, and the statistics of it
PACKAGES_stress=(git util-linux stress-ng)                                 # scripts/ci-stress.sh

# need_packages PACKAGE...: installs the Debian packages that are not installed
# yet, with one `apt-get update` first. A machine that has them all runs no
# apt-get at all.
need_packages() {
  local missing
  read -r -a missing <<<"$(missing_packages "$@")"
  ((${#missing[@]})) || return 0

  local sudo=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Run this as root, or install them: apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing Debian packages: ${missing[*]}"
  # Tests run in parallel may install at the same time: wait for dpkg's lock.
  local wait_lock=(-o DPkg::Lock::Timeout=300)
  if [[ -z ${VELVORN_APT_UPDATED:-} ]]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_lock[@]}" update -qq </dev/null || return 1
    VELVORN_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
}

# missing_packages PACKAGE...: those of them not installed, on one line.
missing_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    # dpkg -s also succeeds for a removed package whose config files remain.
    [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) == "install ok installed" ]] || missing+=("$pkg")
  done
  echo "${missing[*]}"
}

# packages_of SET...: the packages of these sets, one line, each once.
packages_of() {
  local set pkg all=()
  for set in "$@"; do
    [[ $set =~ ^[a-z0-9]+$ ]] && declare -p "PACKAGES_$set" >/dev/null 2>&1 ||
      { echo "packages.sh: no package set '$set'" >&2; return 1; }
    local -n list=PACKAGES_$set
    for pkg in "${list[@]}"; do
      [[ " ${all[*]} " == *" $pkg "* ]] || all+=("$pkg")
    done
    unset -n list
  done
  echo "${all[*]}"
}

# need_sets SET...: need_packages for the packages of these sets.
need_sets() {
  local pkgs
  pkgs=$(packages_of "$@") || return 1
  # shellcheck disable=SC2086 # one word a package
  need_packages $pkgs
}

# --- builds ----------------------------------------------------------------------
VELVORN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The presets (CMakePresets.json) build in build-PRESET/ inside the source tree,
# or inside VELVORN_BUILD_ROOT when it is set; the presets read it with the
# trailing slash that this adds.
if [[ -n ${VELVORN_BUILD_ROOT:-} ]]; then
  export VELVORN_BUILD_ROOT=${VELVORN_BUILD_ROOT%/}/
fi

# build_dir PRESET: the folder that preset builds in.
build_dir() {
  local at=${VELVORN_BUILD_ROOT:-}
  [[ $at == /* ]] || at=$VELVORN_ROOT/$at
  echo "${at}build-$1"
}

# build_jobs: parallel jobs for builds and tests: the cores, at most 4.
build_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo $((n > 4 ? 4 : n))
}
# The presets name no number of jobs: cmake --build and ctest take it from these.
CMAKE_BUILD_PARALLEL_LEVEL=$(build_jobs) CTEST_PARALLEL_LEVEL=$(build_jobs)
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

# stage_done NAME START: says how long a stage took since START (a value of
# $SECONDS), in the form scripts/ci-stress.sh collects.
stage_done() {
  echo "== stage $1: $((SECONDS - $2)) s"
}
