#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
