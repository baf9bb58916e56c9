#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole suite headless.
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   an AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
qiv_install_test_packages
folder=build
options=(-DQIV_WERROR=ON)
case "${1:-}" in
  --sanitize)
    folder=build-sanitize
    options+=(-DQIV_SANITIZE=ON)
    # intercept_tls_get_addr=0: GCC 12's leak check crashes at exit ("Tracer caught signal 11")
    # on the dynamic thread-local storage of libraries Qt's image plugins brought in and unloaded.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    ;;
  "") ;;
  *) echo "usage: ./test.sh [--sanitize]" >&2; exit 2 ;;
esac
qiv_build "$folder" "${options[@]}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$folder"
exec ctest --output-on-failure -j "${QIV_JOBS:-2}"
