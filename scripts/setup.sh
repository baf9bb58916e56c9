#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what a fresh Debian machine lacks, then configure and build.
set -euo pipefail

# What building and running QIV needs (run.sh installs these).
QIV_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6sql6-sqlite
  libsqlite3-dev libssl-dev libqrencode-dev
  libheif-dev qt6-image-formats-plugins
  fonts-dejavu-core fonts-liberation2
)
# What the test suite needs besides (test.sh installs both lists): PDF and QR code readers, the
# desktop entry and AppStream validators, the MIME database tools, the Debian package tools
# for the package check, libheif's encoder for the phone pictures the tests make, and the sqlite3
# shell as the second program writing an inventory.
QIV_TEST_PACKAGES=(
  poppler-utils zbar-tools xvfb xdotool libheif-examples sqlite3
  appstream desktop-file-utils shared-mime-info libglib2.0-bin
  dpkg-dev fakeroot file lintian
)

# qiv_install PACKAGE...: installs those of the packages that are missing.
qiv_install() {
  local missing=()
  for p in "$@"; do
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

qiv_install_packages() {
  qiv_install "${QIV_PACKAGES[@]}"
}

qiv_install_test_packages() {
  qiv_install "${QIV_PACKAGES[@]}" "${QIV_TEST_PACKAGES[@]}"
}

# Only for the fuzz harnesses (tests/fuzz/run.sh): clang and its libFuzzer runtime.
qiv_install_fuzz_packages() {
  qiv_install clang
  local lib
  lib="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)"
  if [ ! -f "$lib" ]; then
    qiv_install "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  fi
}

# qiv_build [folder [cmake options...]]: configures and builds in build/ (or the folder given),
# as a $QIV_BUILD_TYPE build (Debug when unset).
qiv_build() {
  local root build_type="${QIV_BUILD_TYPE:-Debug}" folder="${1:-build}"
  shift || true
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/$folder" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$root/$folder" -j "${QIV_JOBS:-2}"
}
