# shellcheck shell=bash
# need_packages PACKAGE...: installs the Debian packages that are not installed
# yet, with one `apt-get update` first. A machine that has them all runs no
# apt-get at all. Sourced by every script here that installs something.

need_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    # dpkg -s also succeeds for a removed package whose config files remain.
    [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) == "install ok installed" ]] || missing+=("$pkg")
  done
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
  if [[ -z ${VELVORN_APT_UPDATED:-} ]]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get update -qq </dev/null
    VELVORN_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# build_jobs: parallel jobs for builds and tests: the cores, at most 4.
build_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo $((n > 4 ? 4 : n))
}

# stage_done NAME START: says how long a stage took since START (a value of
# $SECONDS), in the form scripts/ci-stress.sh collects.
stage_done() {
  echo "== stage $1: $((SECONDS - $2)) s"
}
