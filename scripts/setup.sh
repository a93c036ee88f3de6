#!/usr/bin/env bash
# Installs the Debian packages Zefo needs to build, run and test, then builds it.
# Usage: scripts/setup.sh [BUILD_DIR]   (default: build). Needs root or sudo for apt-get.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libxcb1-dev libmpg123-dev libvorbis-dev libsndfile1-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # run: Qt's platform plugins, SVG icons, a font with Cyrillic letters, desktop integration
  qt6-qpa-plugins libqt6svg6 qt6-translations-l10n fonts-dejavu-core shared-mime-info desktop-file-utils xdg-utils
  # tests: a display, a sound server, fixture encoders and independent tag readers
  xvfb xauth pulseaudio pulseaudio-utils lame vorbis-tools sox ffmpeg id3v2 python3-mutagen
  xdotool x11-utils imagemagick trayer mpg123
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZEFO_CMAKE_ARGS:-}
cmake --build "$build" --parallel
