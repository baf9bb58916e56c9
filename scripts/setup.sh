#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what a fresh Debian machine lacks, then configure and build.
set -euo pipefail

QIV_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libsqlite3-dev libssl-dev
  fonts-dejavu-core fonts-liberation2 poppler-utils
  appstream desktop-file-utils
)

qiv_install_packages() {
  local missing=()
  for p in "${QIV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "Missing packages (${missing[*]}) and no root rights to install them." >&2; return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# qiv_build [folder [cmake options...]]: configures and builds in build/ (or the folder given).
qiv_build() {
  local root build_type="${QIV_BUILD_TYPE:-Debug}" folder="${1:-build}"
  shift || true
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/$folder" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$root/$folder" -j "${QIV_JOBS:-2}"
}
