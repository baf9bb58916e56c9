#!/usr/bin/env bash
# Installs what is missing, builds the programs (QIV, Uplatch, the help books; no tests) as an
# optimised build in build-release/ and starts QIV with the given arguments.
# It never changes folder, so a file argument means what it meant where it was typed. What the
# installing and building print goes to standard error: standard output is QIV's alone
# (./run.sh --list-reports | ...).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/scripts/setup.sh"
qiv_install_packages >&2
QIV_BUILD_TYPE=Release qiv_build build-release -DQIV_BUILD_TESTS=OFF >&2
exec "$root/build-release/bin/QIV" "$@"
