#!/usr/bin/env bash
# Builds the transfer file fuzzer into build-fuzz and runs it for the given number of seconds.
# Findings (crash-*, leak-*, timeout-*) land in fuzz-out/; the seed corpus is not modified.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALTWEISER_FUZZ=ON -DHALTWEISER_TESTS=OFF -DHALTWEISER_BENCH=OFF >/dev/null
ninja -C "$build" -j"${JOBS:-2}" fuzz_transfer

out="$root/fuzz-out"
mkdir -p "$out/corpus"
# New inputs go to fuzz-out/corpus, which also carries them over to the next run.
"$build/fuzz/fuzz_transfer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len=65536 -dict="$here/transfer.dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$here/corpus"
