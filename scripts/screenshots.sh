#!/usr/bin/env bash
# Renders every tab of the main window and the windows around it to PNG
# files, offscreen, for review.
#
#   scripts/screenshots.sh [output folder]     (default: screenshots/)
#
# The pictures come from the screenshot tool (tests/screenshots), built here
# in one pass. TANDEO_BUILD_DIR picks the build folder (default: build/);
# TANDEO_JOBS the number of parallel compile jobs (default: 8).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"
out_dir="${1:-$here/screenshots}"
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S "$here" -B "$build_dir" -G Ninja
fi
cmake --build "$build_dir" -j "${TANDEO_JOBS:-8}" --target tandeo-screenshots

tool="$build_dir/tests/screenshots/tandeo-screenshots"
if [[ ! -x "$tool" ]]; then
  echo "screenshots: $tool was not built (does this tree configure the app and the stand-in server?)" >&2
  exit 1
fi

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$tool" "$out_dir"

echo "screenshots written to $out_dir:"
ls -1 "$out_dir"
