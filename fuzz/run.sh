#!/usr/bin/env bash
# Builds a fuzzer into build-fuzz and runs it for the given number of seconds:
#   fuzz/run.sh [transfer|raw] SECONDS      (transfer file reader by default; 60 s by default)
# Findings (crash-*, leak-*, timeout-*) land in fuzz-out/ (transfer) or fuzz-out/raw/ (raw data
# import); the seed corpus is not modified. JOBS sets the build's parallel jobs (default 2).
set -euo pipefail
target=transfer
case "${1:-}" in
  transfer|raw) target=$1; shift ;;
  ''|*[!0-9]*) [ -z "${1:-}" ] || { echo "usage: $0 [transfer|raw] SECONDS" >&2; exit 2; } ;;
esac
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALTWEISER_FUZZ=ON -DHALTWEISER_TESTS=OFF -DHALTWEISER_BENCH=OFF >/dev/null

if [ "$target" = transfer ]; then
  harness=fuzz_transfer out="$root/fuzz-out" seeds="$here/corpus" dict="$here/transfer.dict"
else
  harness=fuzz_rawimport out="$root/fuzz-out/raw" seeds="$here/corpus-raw" dict="$here/raw.dict"
fi
ninja -C "$build" -j"${JOBS:-2}" "$harness"

mkdir -p "$out/corpus"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# New inputs go to the output corpus, which also carries them over to the next run.
"$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len=65536 -dict="$dict" -artifact_prefix="$out/" -print_final_stats=1 \
  "$out/corpus" "$seeds"
