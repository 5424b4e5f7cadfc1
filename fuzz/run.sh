#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers in a build
# folder of their own, writes their seeds, and runs every target for a while.
# Any crash, sanitizer report, leak, timeout (10 s an input) or memory use
# beyond 2 GiB fails the run; the input that caused it is kept in
# <build>/fuzz-findings/. Each run starts from the seeds alone, so its
# length stays the same; the inputs it found new paths with are left in
# <build>/fuzz-corpus/.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_SECONDS (per target,
# default 60), FUZZ_TARGETS (names, default all), FUZZ_SAMPLES (a folder of
# real .xls files to seed with, default ../shared/corpus when present).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
# The packages (clang and its runtime libraries) are installed by
# tools/setup.sh, which the test runs before this one have called; only the
# fuzz programs are built here.
cmake -S . -B "$build" -G Ninja -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON
cmake --build "$build" --parallel "$(nproc)" --target FuzzAll

samples=()
sample_dir=${FUZZ_SAMPLES:-../shared/corpus}
[ -d "$sample_dir" ] && samples=("$sample_dir")
rm -rf "$build/fuzz-seeds"
"$build/fuzz/FuzzSeeds" "$build/fuzz-seeds" "${samples[@]}"

# The readers make and remove many small files; in memory that is much faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz-seeds" && ls)}
mkdir -p "$build/fuzz-findings"
failed=()
for target in $targets; do
  rm -rf "$build/fuzz-corpus/$target"
  mkdir -p "$build/fuzz-corpus/$target"
  inputs=("$build/fuzz-corpus/$target" "$build/fuzz-seeds/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  echo "=== fuzz_$target for ${seconds} s"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
       "${inputs[@]}" 2> "$build/fuzz-findings/$target.log"; then
    echo "fuzz_$target: $(grep -m1 'stat::number_of_executed_units' "$build/fuzz-findings/$target.log")"
  else
    tail -n 60 "$build/fuzz-findings/$target.log"
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/fuzz-findings/)"
  exit 1
fi
