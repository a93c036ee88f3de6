#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Zefo needs and builds it.
# Usage: scripts/setup.sh run|test BUILD_DIR [cmake arguments...]
#   run   the packages that building and running the player need; builds the player
#   test  those and the test tools; builds the player, the tests and the benchmarks
# Needs root or sudo for apt-get when a package is missing. Ninja builds on
# every core; CMAKE_BUILD_PARALLEL_LEVEL sets another number of jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
purpose=${1:?usage: setup.sh run|test BUILD_DIR [cmake arguments...]}
build=${2:?usage: setup.sh run|test BUILD_DIR [cmake arguments...]}
shift 2

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-render0-dev libmpg123-dev libvorbis-dev libsndfile1-dev libflac-dev libopusfile-dev libopus-dev libsdl2-dev
  libpulse-dev
  # run: Qt's platform plugins (X11 and Wayland), SVG icons, a font with Cyrillic letters, desktop integration
  qt6-qpa-plugins qt6-wayland libqt6svg6 qt6-translations-l10n fonts-dejavu-core shared-mime-info desktop-file-utils xdg-utils
)
if [ "$purpose" = test ]; then
  packages+=(
    # test and benchmark libraries
    libgtest-dev libgmock-dev libbenchmark-dev
    # a display, a sound server, fixture encoders and independent tag readers
    xvfb xauth pulseaudio pulseaudio-utils lame vorbis-tools flac opus-tools sox ffmpeg id3v2 python3-mutagen
    xdotool x11-utils imagemagick trayer mpg123
    # the files a program opens, for the start-up tests
    strace
    # the Debian package (dpkg-buildpackage with dh), its checks (lintian,
    # hardening-check from devscripts), and a Wayland compositor
    dpkg-dev debhelper devscripts fakeroot lintian appstream weston xwayland
    # the sanitizer build and the fuzzers (scripts/sanitize.sh)
    clang libclang-rt-14-dev
    # a window manager that draws frames, for where windows sit
    openbox
    # a private session bus and an MPRIS client for the media controls
    dbus playerctl
    # the accessibility bus and the library screen readers read it with
    at-spi2-core python3-pyatspi
  )
fi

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

if [ "$purpose" = test ]; then
  # Installed under /usr, as the Debian package the tests build is.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_INSTALL_PREFIX=/usr "$@"
  cmake --build "$build"
else
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "$@"
  cmake --build "$build" --target zefo zefo-player zefo_readme zefo_icons zefo_docs
fi
