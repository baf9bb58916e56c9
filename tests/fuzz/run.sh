#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang++ in build-fuzz/ and runs each one for a while.
#   tests/fuzz/run.sh [SECONDS_EACH]      (default 180)
# Findings are written to build-fuzz/fuzz/findings/; the seed corpora here stay small (new
# inputs go to build-fuzz/fuzz/corpus-<name>/).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup.sh
qiv_install_packages
qiv_install_fuzz_packages
seconds="${1:-180}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DQIV_FUZZ=ON -DQIV_WERROR=OFF >/dev/null
names=(inifile uplatch numbers dates thumbnail)
# A stored thumbnail is 100 x 100 pixels: any large allocation while reading one is a finding.
declare -A options=([thumbnail]="-malloc_limit_mb=16")
ninja -C build-fuzz -j "${QIV_JOBS:-2}" "${names[@]/#/fuzz_}"
out=build-fuzz/fuzz
mkdir -p "$out/findings"
status=0
for n in "${names[@]}"; do
  mkdir -p "$out/corpus-$n"
  log="$out/fuzz_$n.log"
  if "$out/fuzz_$n" -max_total_time="$seconds" -max_len=4096 -timeout=10 ${options[$n]:-} \
       -artifact_prefix="$out/findings/$n-" "$out/corpus-$n" "tests/fuzz/corpus/$n" >"$log" 2>&1; then
    result="no crash"
  else
    result="FINDING (see $log)"; status=1
  fi
  runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  echo "fuzz_$n: ${seconds}s, ${runs} runs, $result"
done
exit $status
