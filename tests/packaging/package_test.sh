#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages from a clean copy of the
# source tree as a distribution would (dpkg-buildpackage), checks them with
# lintian --pedantic, checks the hardening of the installed programs and the
# package's fields, installs the package into a scratch root with
# dpkg --root, checks the installed layout, starts the installed player
# there, starts it again with its recommended packages hidden (each says so
# in one log line), and removes the package again.
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: package_test.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d /tmp/zefo-package-XXXXXX)
player_pid=
wayland_pid=
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  [ -n "$wayland_pid" ] && kill "$wayland_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A clean tree: the files git tracks or would track, as they stand in the work
# tree, without build folders, or the whole tree less them outside git.
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
tree=$work/zefo-$version
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$source_dir/$file" ] || [ -L "$source_dir/$file" ]; then printf '%s\0' "$file"; fi
    done | tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -
else
  tar -C "$source_dir" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
fi

# One build, on every core.
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; fail "dpkg-buildpackage"; }
grep -q 'tests/settings/settings_test' "$work/build.log" || fail "dh_auto_test ran no test"
arch=$(dpkg --print-architecture)
deb=$work/zefo_${version}_$arch.deb
dbgsym=$work/zefo-dbgsym_${version}_$arch.deb
changes=$work/zefo_${version}_$arch.changes
for file in "$deb" "$dbgsym" "$changes" "$work/zefo_$version.dsc" "$work/zefo_$version.tar.xz"; do
  [ -f "$file" ] || fail "dpkg-buildpackage made no $(basename "$file")"
done

# The source package and both binary packages, pedantic tags included; only
# errors and warnings fail.
lintian --pedantic --info --tag-display-limit 0 --fail-on error,warning "$changes" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
cat "$work/lintian.log"

# The fields: what the player cannot run without is a dependency, what it
# falls back from is a recommendation.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
in_list() { tr ',' '\n' <<<"$2" | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
for needed in libqt6widgets6 libqt6gui6 libqt6dbus6 libmpg123-0 libvorbisfile3 libopusfile0 libflac12 libsndfile1 libpulse0 libxcb1 \
              qt6-qpa-plugins libqt6svg6; do
  in_list "$needed" "$depends" || fail "the package does not depend on $needed"
done
for optional in qt6-wayland qt6-translations-l10n fonts-dejavu-core libsdl2-2.0-0; do
  in_list "$optional" "$recommends" || fail "the package does not recommend $optional"
  ! in_list "$optional" "$depends" || fail "the package depends on $optional, which the player runs without"
done
dpkg-deb -f "$deb" Description | tail -n +2 >"$work/description"
[ -s "$work/description" ] || fail "no long description"
! grep -qv '^ [^ ]' "$work/description" || fail "the long description's lines are not indented by one space"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"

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
hardening-check --nocfprotection "$root/usr/bin/zefo" "$root/usr/libexec/zefo/zefo-player" ||
  fail "the installed programs are not hardened"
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
metainfo=$root/usr/share/metainfo/org.example.zefo.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the AppStream licence"
entry_types=$(sed -n 's/^MimeType=//p' "$root/usr/share/applications/zefo.desktop" | tr ';' '\n' | sed '/^$/d' | sort)
metainfo_types=$(sed -n 's/.*<mediatype>\(.*\)<\/mediatype>.*/\1/p' "$metainfo" | sort)
[ -n "$entry_types" ] && [ "$entry_types" = "$metainfo_types" ] ||
  fail "the AppStream file's media types are not the desktop entry's: $metainfo_types"
copyright=$root/usr/share/doc/zefo/copyright
grep -qx 'License: GPL-3+' "$copyright" && grep -q '/usr/share/common-licenses/GPL-3' "$copyright" ||
  fail "the copyright file does not name the GPL"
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
"$root/usr/bin/zefo" --version >"$work/version"
[ "$(head -1 "$work/version")" = "zefo $version" ] || fail "zefo --version names no version $version"
grep -q '^License GPLv3+: GNU GPL version 3 or later' "$work/version" || fail "zefo --version names no licence"

wait_for_socket() {
  for _ in $(seq 300); do
    [ -S "$user/run/zefo/handoff.socket" ] && return 0
    kill -0 "$player_pid" 2>/dev/null || fail "the installed player ended at its start"
    sleep 0.1
  done
  fail "the installed player did not start"
}
"$root/usr/bin/zefo" 2>"$work/player.err" &
player_pid=$!
wait_for_socket
[ "$(readlink "/proc/$player_pid/exe")" = "$root/usr/libexec/zefo/zefo-player" ] || fail "the player is not the installed one"
grep -qx "Exec=$root/usr/bin/zefo %F" "$user/data/applications/zefo.desktop" || fail "the user's desktop entry"
kill -TERM "$player_pid"
wait "$player_pid" || fail "the installed player did not end cleanly"
player_pid=
! grep -q -e 'missing' -e 'cannot be used' "$work/player.err" || { cat "$work/player.err"; fail "a missing package was reported"; }

# The recommended packages hidden, as on a system without them: their files
# are covered in a mount namespace of the player's own.
hidden=$work/hidden
mkdir -p "$hidden/empty" "$hidden/platforms"
platforms=$(dirname "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' | head -1)")
sdl=$(readlink -f "$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 /{print $NF; exit}')")
[ -d "$platforms" ] && [ -f "$sdl" ] || fail "Qt's platform plugins or SDL2 are not installed here"
find "$platforms" -maxdepth 1 -name '*.so' ! -name 'libqwayland*' -exec cp {} "$hidden/platforms/" \;
cat >"$hidden/run" <<EOF
set -e
mount --bind $hidden/empty /usr/share/qt6/translations
mount --bind $hidden/empty /usr/share/fonts/truetype/dejavu
mount --bind /dev/null $sdl
mount --bind $hidden/platforms $platforms
exec "\$@"
EOF
cat >"$hidden/without" <<EOF
if [ "\$(id -u)" -eq 0 ]; then exec unshare --mount --propagation private bash $hidden/run "\$@"; fi
exec unshare --map-root-user --mount --propagation private bash $hidden/run "\$@"
EOF
without_recommends() { bash "$hidden/without" "$@"; }
without_recommends true || fail "cannot cover files in a mount namespace (unshare)"

# No PulseAudio server and no SDL2: the player says what it misses, one
# line each, and goes on (its start-up box then says the sound failed).
rm -rf "$user/run/zefo"
(unset SDL_AUDIODRIVER; export PULSE_SERVER=unix:$work/no-pulse
 exec bash "$hidden/without" "$root/usr/bin/zefo" 2>"$work/missing.err") &
player_pid=$!
expected=("zefo.playback: SDL2 cannot be used (" "zefo.desktop: Qt's Russian translations (qtbase_ru.qm) are missing"
          "zefo.desktop: the DejaVu Sans font is missing")
for _ in $(seq 300); do
  found=0
  for line in "${expected[@]}"; do grep -qF -- "$line" "$work/missing.err" && found=$((found + 1)); done
  [ "$found" -eq ${#expected[@]} ] && break
  kill -0 "$player_pid" 2>/dev/null || break
  sleep 0.1
done
for line in "${expected[@]}"; do
  [ "$(grep -cF -- "$line" "$work/missing.err")" -eq 1 ] || { cat "$work/missing.err"; fail "not one line: $line"; }
done
kill -TERM "$player_pid" 2>/dev/null || true
wait "$player_pid" 2>/dev/null || true
player_pid=
echo "--- the player without its recommended packages:"
cat "$work/missing.err"

# Only a Wayland display and no Wayland plugin: one line, exit code 1, no abort.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(600)' "$user/run/wayland-test" &
wayland_pid=$!
for _ in $(seq 100); do [ -S "$user/run/wayland-test" ] && break; sleep 0.05; done
status=0
(unset DISPLAY QT_QPA_PLATFORM; export WAYLAND_DISPLAY=wayland-test; without_recommends "$root/usr/bin/zefo") \
  >"$work/wayland.out" 2>"$work/wayland.err" || status=$?
[ "$status" -eq 1 ] || { cat "$work/wayland.err"; fail "without the Wayland plugin the exit code is $status, not 1"; }
[ "$(cat "$work/wayland.err")" = "zefo: Qt's Wayland plugin is missing: cannot show windows on the Wayland display wayland-test" ] ||
  { cat "$work/wayland.err"; fail "without the Wayland plugin the player does not say so in one line"; }
kill "$wayland_pid"; wayland_pid=

dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -r zefo >/dev/null
leftover=$( (find "$root/usr" -type f 2>/dev/null || true) | head -5)
[ -z "$leftover" ] || fail "removing the package left $leftover"
echo "the package builds, passes lintian, installs, starts and goes cleanly"
