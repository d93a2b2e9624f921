#!/usr/bin/env bash
# Builds one libFuzzer target with clang in build-fuzz and runs it.
#   scripts/fuzz.sh [target] [seconds]
# Defaults: response_reader_fuzz for 60 seconds. The targets are the files
# fuzz/*_fuzz.cpp. The corpus grows in build-fuzz/corpus/<target>; crash, leak
# and time-out inputs are written to build-fuzz/artifacts/<target>/. Exits
# non-zero when the fuzzer finds a fault.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-response_reader_fuzz}"
seconds="${2:-60}"
build_dir="${TANDEO_FUZZ_BUILD_DIR:-$here/build-fuzz}"

if [ ! -f "$here/fuzz/$target.cpp" ]; then
  echo "fuzz: no target '$target'; choose one of:" >&2
  for f in "$here"/fuzz/*_fuzz.cpp; do echo "  $(basename "$f" .cpp)" >&2; done
  exit 2
fi

cmake -S "$here" -B "$build_dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTANDEO_BUILD_FUZZ=ON -DTANDEO_BUILD_TESTS=OFF -DTANDEO_BUILD_BENCH=OFF
cmake --build "$build_dir" --target "$target"

corpus="$build_dir/corpus/$target"
artifacts="$build_dir/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
seeds=()
if [ -d "$here/fuzz/corpus/$target" ]; then seeds=("$here/fuzz/corpus/$target"); fi

echo "fuzz: running $target for $seconds s"
"$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
