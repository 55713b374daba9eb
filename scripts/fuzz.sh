#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/ and
# runs each for SECONDS (default 60), starting from the seed corpora in
# fuzz/corpus/.  New inputs collect in build-fuzz/corpus/, crashes in
# build-fuzz/artifacts/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds="${1:-60}"
quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}" clang libclang-rt-14-dev

dir="$QUENTH_ROOT/build-fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$QUENTH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUENTH_BUILD_FUZZ=ON -DQUENTH_BUILD_TESTS=OFF -DQUENTH_BUILD_BENCH=OFF
fi
cmake --build "$dir" -j2 --target fuzz_decode fuzz_reader

status=0
for name in decode reader; do
  mkdir -p "$dir/corpus/$name" "$dir/artifacts/$name"
  max_len=4096
  [ "$name" = decode ] && max_len=131072
  echo "== fuzz_$name for ${seconds}s"
  "$dir/bin/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name/" \
    "$dir/corpus/$name" "$QUENTH_ROOT/fuzz/corpus/$name" || status=$?
done
exit "$status"
