#!/usr/bin/env bash
# Checks the layers, installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"
# Layers first: a forbidden include fails at once, before any build.
"$here/scripts/check_layers.sh"
"$here/scripts/setup.sh"
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
