#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs the whole suite headless.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
qiv_install_packages
qiv_build
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd build
exec ctest --output-on-failure -j "${QIV_JOBS:-2}"
