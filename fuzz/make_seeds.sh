#!/usr/bin/env bash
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
touch .made
