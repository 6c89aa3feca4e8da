#!/bin/bash
# Makes the small video files of the video header tests in
# tests/fileinfo/fixtures/video/: one or two seconds of ffmpeg's test
# picture at tiny sizes and low bit rates in AVI, MP4 (several major
# brands, movie box first and last), MOV, F4V, M4V, FLV (with and without
# audio), Matroska and WebM; one MP4 gets a top-level box of size 0 before
# its movie box. Then video_fixture_expected.py (beside this script) writes
# expected.tsv and ffprobe.txt.
# Run once; the files are committed. Only regenerating needs ffmpeg,
# ffprobe and python3; the tests do not.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="$HERE/../tests/fileinfo/fixtures/video"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
cd "$WORK"

FF=(ffmpeg -hide_banner -loglevel error -nostdin -y)
# No metadata and no encoder version strings, so that reruns give the same bytes.
BARE=(-map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact)
LOW=(-b:v 16k -g 250)
picture() {  # picture SIZE RATE SECONDS
  echo "-f lavfi -i testsrc=size=$1:rate=$2:duration=$3"
}
tone() {  # tone SAMPLE_RATE SECONDS
  echo "-f lavfi -i sine=frequency=440:sample_rate=$1:duration=$2"
}

# AVI: 40,000 microseconds per frame, 25 frames.
"${FF[@]}" $(picture 80x60 25 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" mpeg4-25fps.avi

# MP4 family. ffmpeg puts the movie box after the media data unless
# +faststart; the major brands: isom (mp4), mp42 (-brand), MSNV (psp),
# "qt  " (mov), "f4v " (f4v) and "M4V " (ipod, which our reader refuses).
"${FF[@]}" $(picture 64x36 25 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" moov-at-end.mp4
"${FF[@]}" $(picture 64x36 30000/1001 2) $(tone 8000 2) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" \
  -c:a aac -b:a 8k -movflags +faststart faststart-audio.mp4
"${FF[@]}" $(picture 32x24 20 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" -brand mp42 brand-mp42.mp4
"${FF[@]}" $(picture 64x48 15 1) $(tone 22050 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" \
  -c:a aac -b:a 8k -f psp brand-msnv.mp4
"${FF[@]}" $(picture 48x48 24 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" qt-24fps.mov
"${FF[@]}" $(picture 64x48 15 1) "${BARE[@]}" -c:v libx264 -crf 45 -f f4v h264.f4v
"${FF[@]}" $(picture 64x48 15 1) "${BARE[@]}" -c:v libx264 -crf 45 -f ipod brand-m4v.m4v

# The media data box of moov-at-end.mp4 with its size set to 0 ("to the
# end of the file"): the box walk stops there and only the search for the
# "moov" bytes finds the movie box.
python3 - moov-at-end.mp4 zero-size-mdat.mp4 <<'EOF'
import struct, sys
d = bytearray(open(sys.argv[1], "rb").read())
pos = 0
while struct.unpack(">4s", d[pos + 4:pos + 8])[0] != b"mdat":
    pos += struct.unpack(">I", d[pos:pos + 4])[0]
d[pos:pos + 4] = b"\0\0\0\0"
open(sys.argv[2], "wb").write(d)
EOF

# FLV: video only (flags 01) and with MP3 audio (flags 05); ffmpeg writes
# duration, width, height and framerate into onMetaData.
"${FF[@]}" $(picture 96x54 30 1) "${BARE[@]}" -c:v flv1 "${LOW[@]}" video-only.flv
"${FF[@]}" $(picture 64x48 10 2) $(tone 22050 2) "${BARE[@]}" -c:v flv1 "${LOW[@]}" \
  -c:a libmp3lame -b:a 16k -ac 1 audio-video.flv

# Matroska and WebM: recognised, never read.
"${FF[@]}" $(picture 64x36 25 1) "${BARE[@]}" -c:v mpeg4 "${LOW[@]}" mpeg4.mkv
"${FF[@]}" $(picture 64x36 25 1) "${BARE[@]}" -c:v libvpx -b:v 16k vp8.webm

cp mpeg4-25fps.avi moov-at-end.mp4 faststart-audio.mp4 brand-mp42.mp4 brand-msnv.mp4 qt-24fps.mov \
  h264.f4v brand-m4v.m4v zero-size-mdat.mp4 video-only.flv audio-video.flv mpeg4.mkv vp8.webm "$OUT/"

python3 "$HERE/video_fixture_expected.py" "$OUT"
