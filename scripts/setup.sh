#!/usr/bin/env bash
# Installs the Debian packages Tandeo needs (only those missing), then
# configures and builds the project into build/ (or $TANDEO_BUILD_DIR).
#   scripts/setup.sh            install + configure + build
#   scripts/setup.sh --deps     install only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${TANDEO_BUILD_DIR:-$here/build}"

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev qt6-svg-dev
  qt6-image-formats-plugins libgl-dev
  xvfb xauth imagemagick
  libsqlite3-dev sqlite3
  fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  putty-tools openssh-client poppler-utils
  dpkg-dev file desktop-file-utils man-db groff-base
  clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing missing Debian packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "setup: all required Debian packages are present"
fi

[ "${1:-}" = "--deps" ] && exit 0

jobs="$(nproc)"
cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TANDEO_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build_dir" -j "$jobs"
