#!/usr/bin/env bash
# Installs what is missing, builds QIV in build/ and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
qiv_install_packages
qiv_build
exec build/bin/QIV "$@"
