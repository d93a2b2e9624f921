#!/usr/bin/env bash
# Checks the layers and the layout, installs what is missing, builds, and runs every test
# twice: in the normal build, then in a build with the address, leak and
# undefined-behaviour sanitizers ($TANDEO_BUILD_DIR-san, default build-san).
# Fails if either run fails; both always run, so one failure does not hide
# the other.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"
san_dir="${build_dir%/}-san"
jobs="$(nproc)"

stamp() { printf 'test: %s %s\n' "$(date +%T)" "$*"; }

# Layers first: a forbidden include fails at once, before any build.
"$here/scripts/check_layers.sh"

stamp "normal build"
"$here/scripts/setup.sh"
# Layout and test names (clang-format comes with the set-up above).
"$here/scripts/check_format.sh"
stamp "normal tests"
normal=0
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600 || normal=$?

# The sanitizer build leaves out the benchmarks: they measure nothing there.
stamp "sanitizer build"
cmake -S "$here" -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTANDEO_SANITIZE=ON -DTANDEO_BUILD_BENCH=OFF
cmake --build "$san_dir" -j "$jobs"

# Options given by the caller come last, so they win over these.
stamp "sanitizer tests"
sanitized=0
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
LSAN_OPTIONS="suppressions=$here/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  ctest --test-dir "$san_dir" --output-on-failure -j "$jobs" --timeout 600 || sanitized=$?
stamp "done"

if ((normal || sanitized)); then
  ((normal)) && echo "test: the normal build's tests failed" >&2
  ((sanitized)) && echo "test: the sanitizer build's tests failed" >&2
  exit 1
fi
