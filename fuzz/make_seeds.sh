#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the fuzzers' seed corpora: a few small valid inputs for each.
# Usage: make_seeds.sh OUTDIR
set -euo pipefail
out=${1:?output folder}
rm -rf "$out"
mkdir -p "$out"/plf "$out"/m3u_pls "$out"/settings "$out"/id3v1 "$out"/engine
cd "$out"

printf '/music/a.mp3\r\n/music/b.ogg\r\n' > plf/crlf.plf
printf '/music/a.mp3\n\n/music/c.wav' > plf/lf_blank_last.plf
printf '/x\r/y\r\n\032ignored\r\n' > plf/cr_ctrlz.plf
: > plf/empty.plf

printf '#EXTM3U\r\n#EXTINF:210,Artist - Title\r\n/music/a.mp3\r\nsub/b.ogg\r\n' > m3u_pls/extended.m3u
printf '\xef\xbb\xbf# comment\nfile:///music/a%%20b.mp3\nhttp://radio.example/live\n\xd0\xb0.wav\n' > m3u_pls/bom_urls.m3u8
printf '[playlist]\nFile2=/music/b.mp3\nTitle2=B\nfile1 = a.mp3\nLength1=-1\nFile3=https://x.example/\nNumberOfEntries=3\nVersion=2\n' > m3u_pls/radio.pls

cat > settings/store.reg <<'REG'
; Zefo settings: HKEY_CURRENT_USER

[SOFTWARE\Quarvel\Zefo\Лёгкий]
"L"="100"
"FNTN"="Tahoma \"Bold\"\r\n"
@="default"
REG
printf '[A]\n"x"="1"\n[A\\B]\n"y"=""\n' > settings/two_keys.reg
printf '[A]\n"x"="1\n"y"="2"\n' > settings/damaged.reg

tag() { # tag NAME SIZE_BEFORE: SIZE_BEFORE bytes of audio, then a tag
  head -c "$2" /dev/zero > "id3v1/$1"
  printf 'TAGTitle%22sArtist%24sAlbum%25s1999Comment%23s\x11' '' '' '' '' >> "id3v1/$1"
}
tag tagged 200
tag tag_only 0
head -c 300 /dev/zero > id3v1/untagged
printf 'short' > id3v1/short

sox -D -n -r 8000 -c 1 -b 16 engine/tone.wav synth 0.05 sine 440 vol 0.5
sox -D -n -r 8000 -c 1 -b 8 -e unsigned-integer engine/tone8.wav synth 0.05 sine 440
lame --quiet -b 8 --resample 8 engine/tone.wav engine/info.mp3
lame --quiet -V 9 --resample 8 -t engine/tone.wav engine/noinfo.mp3
sox -D -n -r 16000 -c 2 -b 16 engine/tone16k.wav synth 0.05 sine 440 vol 0.5
ffmpeg -loglevel error -y -i engine/tone16k.wav -c:a mp2 -b:a 32k engine/layer2.mp2
oggenc -Q -q -1 -o engine/tone.ogg engine/tone.wav
# FLAC in small blocks (many frames in few bytes), 8-bit, and without a seek
# table; Ogg Opus, mono and stereo, and two files chained.
flac --totally-silent --no-padding -b 256 -o engine/tone16k.flac engine/tone16k.wav
flac --totally-silent --no-padding --no-seektable -o engine/tone8.flac engine/tone8.wav
opusenc --quiet engine/tone.wav engine/tone.opus
opusenc --quiet --framesize 5 engine/tone16k.wav engine/tone16k.opus
cat engine/tone.opus engine/tone16k.opus > engine/chained.opus

# ID3v2 bodies, after two bytes that choose the version (0: 2.2, 1: 2.3,
# 2: 2.4) and the header's flags; Vorbis comment blocks, after a byte that
# chooses the Ogg page size; Ogg Vorbis files for the length from the pages.
mkdir -p id3v2 vorbis_comment vorbis_length
python3 - <<'PY'
import struct

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def unsync(b):
    return b.replace(b'\xff', b'\xff\x00')

def text(encoding, s):
    if encoding == 0: return bytes([0]) + s.encode('cp1251')
    if encoding == 1: return bytes([1]) + s.encode('utf-16')
    if encoding == 2: return bytes([2]) + s.encode('utf-16-be')
    return bytes([3]) + s.encode('utf-8')

def frame(version, fid, data, flags=0):
    if version == 2: return fid + struct.pack('>I', len(data))[1:] + data
    size = syncsafe(len(data)) if version == 4 else struct.pack('>I', len(data))
    return fid + size + struct.pack('>H', flags) + data

def seed(name, version, flags, body):
    with open('id3v2/' + name, 'wb') as f:
        f.write(bytes([version - 2, flags]) + body)

seed('v22_latin1', 2, 0, frame(2, b'TT2', text(0, 'Группа крови')) + frame(2, b'TP1', text(0, 'Кино')) +
     frame(2, b'TCO', text(0, '(17)')))
seed('v23_utf16', 3, 0, frame(3, b'TIT2', text(1, 'Группа крови')) + frame(3, b'TPE1', text(1, 'Кино')) +
     frame(3, b'COMM', bytes([1]) + b'rus' + b'\xff\xfe\0\0' + 'Запись'.encode('utf-16')) +
     frame(3, b'TYER', text(0, '1988')) + bytes(20))
seed('v23_unsync_ext', 3, 0xC0, unsync(struct.pack('>IHI', 6, 0, 0) + frame(3, b'TIT2', text(1, 'моя')) +
     frame(3, b'TPE1', text(0, 'я'))))
dli = text(3, 'Группа крови')
seed('v24_utf8_flags', 4, 0, frame(4, b'TIT2', b'\x07' + syncsafe(len(dli)) + dli, 0x0041) +
     frame(4, b'TPE1', text(3, 'Первый') + b'\0' + 'Второй'.encode()) + frame(4, b'TDRC', text(3, '1988-01-05')) +
     frame(4, b'TCON', text(3, '17') + b'\0' + b'Rock') + frame(4, b'TALB', text(2, 'Альбом')))
seed('v24_unsync_ext', 4, 0xC0, syncsafe(6) + b'\x01\x00' + frame(4, b'TIT2', unsync(text(1, 'я')), 0x0002) +
     frame(4, b'COMM', unsync(bytes([1]) + b'eng' + 'iTunNORM'.encode('utf-16') + b'\0\0' + 'x'.encode('utf-16')), 0x0002))

def comments(fields, vendor=b'Lavf'):
    out = struct.pack('<I', len(vendor)) + vendor + struct.pack('<I', len(fields))
    for field in fields:
        out += struct.pack('<I', len(field)) + field
    return out

def comment_seed(name, pages, fields):
    with open('vorbis_comment/' + name, 'wb') as f:
        f.write(bytes([pages]) + comments(fields))

comment_seed('plain', 3, ['ARTIST=Аквариум'.encode(), 'TITLE=Город золотой'.encode(), b'ALBUM=A', b'DATE=1986-06-01',
                          b'GENRE=Rock', b'COMMENT=x', b'TRACKNUMBER=3'])
comment_seed('several', 0, [b'artist=One', b'Artist=Two', b'title=T', b'YEAR=1999', b'DESCRIPTION=d'])
comment_seed('large_field', 7, [b'METADATA_BLOCK_PICTURE=' + bytes(2000), b'TITLE=after'])
PY
oggenc -Q -q -1 -o vorbis_length/tone.ogg engine/tone.wav
oggenc -Q -q 2 -o vorbis_length/tone16k.ogg engine/tone16k.wav
cat vorbis_length/tone.ogg vorbis_length/tone16k.ogg > vorbis_length/chained.ogg
# Opus lengths: one page that ends the stream, pages of 20 ms, six channels
# (a mapping of several streams), a chain.
mkdir -p opus_length
sox -D -n -r 48000 -c 6 -b 16 opus_length/six.wav synth 0.1 sine 440 vol 0.5
opusenc --quiet engine/tone.wav opus_length/one_page.opus
opusenc --quiet --max-delay 20 --framesize 10 engine/tone16k.wav opus_length/short_pages.opus
opusenc --quiet opus_length/six.wav opus_length/six_channels.opus
rm opus_length/six.wav
cat opus_length/one_page.opus opus_length/short_pages.opus > opus_length/chained.opus

# mimeapps.list files, after a byte whose bits 0-3 choose the types taken
# over and given back and whose bit 4 means no list; install paths for the
# Exec line, after a byte that says UTF-8 (0) or UTF-16 (1).
mkdir -p mimeapps desktop_exec
printf '\x0f[Default Applications]\naudio/mpeg=vlc.desktop;mpv.desktop;\n' > mimeapps/two_choices
printf '\x03# mine\n[Default Applications]\naudio/mpeg=zefo.desktop;vlc.desktop;\naudio/ogg = vlc.desktop\r\n\n[Removed Associations]' > mimeapps/zefo_first
printf '\x06[X-Mine]\nk=v\n\n[Default Applications]\naudio/ogg=mpv.desktop;zefo.desktop;\n\n[Added Associations]\naudio/x-wav=vlc.desktop;' > mimeapps/zefo_later
printf '\x05[Default Applications]' > mimeapps/header_last
printf '\x01[Added Associations]\naudio/mpeg=vlc.desktop;' > mimeapps/no_default_group
printf '\x01[Default Applications]\nnot an entry\n' > mimeapps/unreadable
printf '\x10' > mimeapps/no_list
printf '\x0e\r' > mimeapps/lone_carriage_return
printf '\x00/usr/bin/zefo' > desktop_exec/plain
printf '\x00/opt/My Apps/a"b$c`d\\e%%f/zefo' > desktop_exec/specials
printf '\x00/opt/line\nfeed\ttab\rcr/zefo' > desktop_exec/line_feed
printf '\x00/opt/Музыка/zefo' > desktop_exec/cyrillic
printf '\x00/opt/bell\a/zefo' > desktop_exec/bell
printf '\x01/\x00o\x00p\x00t\x00\x00\xd8/\x00' > desktop_exec/lone_surrogate
printf '\x00[Desktop Entry]\nExec="/opt/a\\sb\\\\\\"c" %%F\n' > desktop_exec/entry
# Command lines: the working folder, then the arguments, split at zero bytes;
# paths for file URLs, the leading "/" added by the fuzzer.
mkdir -p command_line file_url
printf 'home/user\0song.mp3\0--\0-dash.ogg\0sub/../x.wav\0./a//b/' > command_line/files
printf 'home\0--help\0--version\0--frobnicate\0-\0' > command_line/options
printf 'music/Кино - Группа крови.mp3' > file_url/cyrillic
printf 'music/\xff\xfe not utf-8 %%20#?.mp3' > file_url/raw_bytes
printf 'file:///music/a%%20b.mp3' > file_url/url_text
# Media-control commands: a byte each (see media_controls_fuzzer.cpp), with
# their arguments after them.
mkdir -p media_controls
printf '\x00\x06\x7f\xff\xff\xff\xff\xff\xff\xff\x06\x80\x00\x00\x00\x00\x00\x00\x00\x04\x0d' > media_controls/seeks
printf '\x02\x07\x01\x00\x00\x00\x00\x00\x1e\x84\x80\x08\x7f\xf8\x00\x00\x00\x00\x00\x00\x09\x08Playlist\x0a\x01' > media_controls/settings
printf '\x0b\x18file:///etc/passwd.mp3.x\x0c\x0b\x08file:///' > media_controls/uris
# Hand-off socket peers: a byte for the piece size, a byte for the number of
# peers, then each peer's bytes, split at 0xff (see handoff_socket_fuzzer.cpp).
mkdir -p handoff_socket
printf '\x7f\x00ZEFOPLFCHANGED7099\n' > handoff_socket/line
printf '\x00\x00ZEFOPLFCHANGED7099\n' > handoff_socket/byte_by_byte
printf '\x04\x02ZEFOPLFCHANGED7099\n\xffZEFOPLFCHANGED7099\n\xffZEFOPLF' > handoff_socket/three_peers
printf '\x12\x00ZEFOPLFCHANGED7099\nOK\n' > handoff_socket/bytes_after_line
printf '\x7f\x00ZEFOPLFCHANGED7099\nOK\n' > handoff_socket/bytes_with_line
printf '\x7f\x00ZEFOPLFCHANGED7099\r\n' > handoff_socket/carriage_return
printf '\x7f\x01\xff%070d\n' 0 > handoff_socket/too_long
touch .made
