#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, fatal) in build-fuzz/
# and runs each for SECONDS (default 60) from the kept corpus in fuzz/corpus/.
# New inputs collect in build-fuzz/corpus/, crashes in build-fuzz/artifacts/.
# With --keep, each target's corpus is then minimised back into fuzz/corpus/.
# Prints a table: target, inputs, inputs per second, coverage, corpus size.
#
#   scripts/fuzz.sh 900          # a long run
#   scripts/fuzz.sh 60 --keep    # a short run that keeps what it found
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds="${1:-60}"
keep="${2:-}"
targets=(decode readout record_file settings)
quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}" clang libclang-rt-14-dev

dir="$QUENTH_ROOT/build-fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$QUENTH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUENTH_BUILD_FUZZ=ON -DQUENTH_BUILD_TESTS=OFF -DQUENTH_BUILD_BENCH=OFF
fi
cmake --build "$dir" -j2 --target "${targets[@]/#/fuzz_}"

# Allocation stacks one frame deep: recording whole ones costs a tenth of the pace.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:malloc_context_size=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
summary=()
for name in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$name" "$dir/artifacts/$name"
  log="$dir/fuzz_$name.log"
  echo "== fuzz_$name for ${seconds}s"
  # Inputs that run long (big outlines, hundreds of files) get a share of
  # the mutations that falls with their running time: they stay in the
  # corpus and are still mutated, but no longer take most of the run.
  "$dir/bin/fuzz_$name" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=4096 \
    -entropic_scale_per_exec_time=1 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$name/" \
    "$dir/corpus/$name" "$QUENTH_ROOT/fuzz/corpus/$name" > "$log" 2>&1 || status=$?
  tail -n 12 "$log"
  inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo 0)
  corpus=$(find "$dir/corpus/$name" "$QUENTH_ROOT/fuzz/corpus/$name" -type f | wc -l)
  summary+=("$(printf '%-12s %12s %10s %8s %8s' "$name" "$inputs" "$rate" "$cov" "$corpus")")
  if [ "$keep" = "--keep" ]; then
    kept="$dir/kept/$name"
    rm -rf "$kept" && mkdir -p "$kept"
    "$dir/bin/fuzz_$name" -merge=1 -max_len=16384 -timeout=10 "$kept" \
      "$QUENTH_ROOT/fuzz/corpus/$name" "$dir/corpus/$name" > /dev/null 2>&1
    rm -f "$QUENTH_ROOT/fuzz/corpus/$name"/*
    cp "$kept"/* "$QUENTH_ROOT/fuzz/corpus/$name/"
  fi
done
printf '%-12s %12s %10s %8s %8s\n' target inputs "inputs/s" coverage corpus
printf '%s\n' "${summary[@]}"
exit "$status"
