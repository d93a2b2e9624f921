#!/usr/bin/env bash
# Renders every tab of the main window and every window the tests know how to
# draw to PNG files, offscreen, for review.
#
#   scripts/screenshots.sh [output folder]     (default: screenshots/)
#
# The pictures come from the disabled GoogleTest cases whose names contain
# "Screenshots"; each writes its PNGs into $TANDEO_SCREENSHOT_DIR.
# TANDEO_BUILD_DIR picks the build folder (default: build/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"
out_dir="${1:-$here/screenshots}"
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$here" -B "$build_dir" -G Ninja
fi

# Test programs that may hold screenshot cases; those not configured in this
# tree are skipped.
programs=()
for name in test_flowsheet test_encounter test_app test_e2e; do
  if ninja -C "$build_dir" -t query "$name" >/dev/null 2>&1; then
    programs+=("$name")
  fi
done
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "screenshots: no test program to run in $build_dir" >&2
  exit 1
fi

# A form header that uic regenerates during a build is only compiled against
# by the next pass, so build twice; the second pass is a no-op otherwise.
ninja -C "$build_dir" "${programs[@]}"
ninja -C "$build_dir" "${programs[@]}" >/dev/null

export QT_QPA_PLATFORM=offscreen
export TANDEO_SCREENSHOT_DIR="$out_dir"
runtime_dir="$(mktemp -d)"
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR="$runtime_dir"

for name in "${programs[@]}"; do
  binary="$(find "$build_dir" -type f -name "$name" -perm -u+x | head -n 1)"
  [[ -n "$binary" ]] || continue
  "$binary" --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*' --gtest_brief=1
done

echo "screenshots written to $out_dir:"
ls -1 "$out_dir"
