#!/usr/bin/env bash
# Builds the Debian package from a build folder configured for /usr, checks
# it with lintian, installs it into a scratch root with dpkg --root, checks
# the installed layout, the desktop entry and the AppStream file, starts the
# installed program there and removes the package again.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: package_test.sh BUILD_DIR}
work=$(mktemp -d /tmp/zefo-package-XXXXXX)
player_pid=
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/zefo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libmpg123-0 libvorbisfile3 libsndfile1 libsdl2 qt6-qpa-plugins qt6-wayland \
              qt6-translations-l10n fonts-dejavu-core; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done

lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | tee "$work/lintian.log" || fail "lintian reports errors"

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null 2>&1

for file in usr/bin/zefo usr/libexec/zefo/zefo-player usr/share/applications/zefo.desktop \
            usr/share/mime/packages/zefo.xml usr/share/icons/hicolor/scalable/apps/zefo.svg \
            usr/share/metainfo/org.example.zefo.metainfo.xml usr/share/man/man1/zefo.1.gz \
            usr/share/zefo/ReadMe.txt usr/share/doc/zefo/copyright usr/share/doc/zefo/changelog.gz; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
[ -x "$root/usr/bin/zefo" ] && [ -x "$root/usr/libexec/zefo/zefo-player" ] || fail "the programs are not executable"
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/zefo.png
  python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n'
width, height = struct.unpack('>II', data[16:24])
assert width == height == int(sys.argv[2])
PY
done
desktop-file-validate "$root/usr/share/applications/zefo.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=/usr/bin/zefo %F' "$root/usr/share/applications/zefo.desktop" || fail "Exec does not start /usr/bin/zefo"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.zefo.metainfo.xml" || fail "appstreamcli validate"
zcat "$root/usr/share/man/man1/zefo.1.gz" >"$work/zefo.1"
grep -q '^\.TH ZEFO 1' "$work/zefo.1" || fail "the manual page"

# The installed program runs from the scratch root: it finds its player
# there, and a Zefo outside the system's data folders writes its own entry.
user=$work/user
mkdir -p "$user/home" "$user/config" "$user/data" "$user/run"
chmod 700 "$user/run"
export HOME=$user/home XDG_CONFIG_HOME=$user/config XDG_DATA_HOME=$user/data XDG_RUNTIME_DIR=$user/run
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# The test switches (message log, stalled store writes) exist in test builds only.
! grep -a -q -e ZEFO_MESSAGE_LOG -e ZEFO_STORE_TEST "$root/usr/bin/zefo" "$root/usr/libexec/zefo/zefo-player" ||
  fail "the installed programs carry a test switch"
[ "$("$root/usr/bin/zefo" --version)" = "zefo $(dpkg-deb -f "$deb" Version)" ] || fail "zefo --version"
"$root/usr/bin/zefo" &
player_pid=$!
for _ in $(seq 200); do
  [ -S "$user/run/zefo/handoff.socket" ] && break
  kill -0 "$player_pid" 2>/dev/null || fail "the installed player ended at its start"
  sleep 0.1
done
[ -S "$user/run/zefo/handoff.socket" ] || fail "the installed player did not start"
[ "$(readlink "/proc/$player_pid/exe")" = "$root/usr/libexec/zefo/zefo-player" ] || fail "the player is not the installed one"
grep -qx "Exec=$root/usr/bin/zefo %F" "$user/data/applications/zefo.desktop" || fail "the user's desktop entry"
kill -TERM "$player_pid"
wait "$player_pid" || fail "the installed player did not end cleanly"
player_pid=

dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -r zefo >/dev/null
leftover=$( (find "$root/usr" -type f 2>/dev/null || true) | head -5)
[ -z "$leftover" ] || fail "removing the package left $leftover"
echo "the package builds, installs, starts and goes cleanly"
