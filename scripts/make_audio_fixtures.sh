#!/bin/bash
# Makes the small audio files of the audio reader tests in
# tests/fileinfo/fixtures/audio/: one second of a tone at low sample rates,
# encoded by ffmpeg, sox, flac and wavpack, then tagged and extended by
# make_audio_fixtures.py (mutagen, and files built byte by byte where no
# encoder exists or a malformed file is wanted). Finally ffprobe's view of
# every file is written to ffprobe.txt for comparison with ours.
# Run once; the files are committed. Only regenerating needs the tools
# (ffmpeg, sox, flac, wavpack, python3-mutagen); the tests do not.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="$HERE/../tests/fileinfo/fixtures/audio"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
cd "$WORK"

FF=(ffmpeg -hide_banner -loglevel error -nostdin -y)
# No metadata and no encoder version strings, so that reruns give the same bytes.
BARE=(-map_metadata -1 -fflags +bitexact -flags:a +bitexact)
tone() {  # tone RATE CHANNELS SECONDS
  echo "-f lavfi -i sine=frequency=440:sample_rate=$1:duration=$3 -ac $2"
}

# MPEG audio. 8 kHz mono at 32 kbit/s is MPEG-2.5 Layer III; 44.1 kHz is
# MPEG-1. ffmpeg writes a LAME "Info" frame for CBR and a "Xing" frame with
# a frame count for VBR unless -write_xing 0.
"${FF[@]}" $(tone 8000 1 1) "${BARE[@]}" -c:a libmp3lame -b:a 32k -write_xing 0 -id3v2_version 0 base-8k.mp3
"${FF[@]}" $(tone 44100 2 1) "${BARE[@]}" -c:a libmp3lame -b:a 128k -id3v2_version 0 cbr-44k-info.mp3
"${FF[@]}" $(tone 44100 2 1) "${BARE[@]}" -c:a libmp3lame -q:a 4 -id3v2_version 0 vbr-44k-xing.mp3
"${FF[@]}" $(tone 44100 2 1) "${BARE[@]}" -c:a libmp3lame -q:a 4 -write_xing 0 -id3v2_version 0 vbr-44k-noxing.mp3
"${FF[@]}" $(tone 22050 1 1) "${BARE[@]}" -c:a mp2 -b:a 32k -f mp2 layer2-22k-mono.mp2

# WAV: 8 kHz 16-bit mono and stereo (make_audio_fixtures.py adds the
# variants with LIST chunks, odd sizes and chunk orders).
sox -R -D -n -r 8000 -c 1 -b 16 plain-8k.wav synth 1 sine 440
sox -R -D -n -r 8000 -c 2 -b 16 stereo-8k.wav synth 1 sine 440

# FLAC: native and in Ogg, with Vorbis comments written by metaflac.
flac --totally-silent -f -o native.flac plain-8k.wav
metaflac --remove-all-tags --set-tag=ARTIST=Flac\ Band --set-tag=title=Flac\ Song \
  --set-tag=ALBUM=Lossless --set-tag=DATE=2004 --set-tag=GENRE=Ambient --set-tag=TRACKNUMBER=5 \
  --set-tag=COMMENT=Flac\ comment native.flac
cp native.flac no-title.flac
metaflac --remove-tag=TITLE no-title.flac
flac --totally-silent -f --ogg --serial-number=1 -T ARTIST=Ogg\ Flac\ Band -T TITLE=Ogg\ Flac\ Song -o ogg-flac.oga plain-8k.wav

# Ogg Vorbis, Opus and Speex, and a Theora video with comments.
"${FF[@]}" $(tone 8000 1 1) "${BARE[@]}" -c:a libvorbis -b:a 32k \
  -metadata ARTIST="Vorbis Band" -metadata TITLE="Vorbis Song" -metadata ALBUM="Vorbis Album" \
  -metadata DATE=2011 -metadata GENRE=Jazz -metadata TRACKNUMBER=2 vorbis.ogg
"${FF[@]}" $(tone 8000 1 1) "${BARE[@]}" -c:a libopus -b:a 16k \
  -metadata ARTIST="Opus Band" -metadata TITLE="Opus Song" opus.opus
"${FF[@]}" $(tone 8000 1 1) "${BARE[@]}" -c:a libspeex \
  -metadata ARTIST="Speex Band" -metadata TITLE="Speex Song" speex.spx
# A Theora video with a Vorbis sound track: its comment header comes on the
# third page, after both streams' identification pages.
"${FF[@]}" -f lavfi -i testsrc=size=64x48:rate=5:duration=1 $(tone 8000 1 1) "${BARE[@]}" \
  -c:v libtheora -q:v 1 -c:a libvorbis -b:a 32k -metadata TITLE="Theora Clip" theora.ogv

# WMA: ASF with standard and extended content descriptions.
"${FF[@]}" $(tone 22050 1 1) "${BARE[@]}" -c:a wmav2 -b:a 32k \
  -metadata title="WMA Song" -metadata author="WMA Band" -metadata album="WMA Album" \
  -metadata year=2007 -metadata genre=Pop -metadata track=9 -metadata comment="WMA comment" wma.wma

# WavPack: block format lossless (normal and high), hybrid lossy, with APE tags.
wavpack -q -y -w "Artist=WV Band" -w "Title=WV Song" -w "Track=4" -o wavpack-normal.wv plain-8k.wav
wavpack -q -y -h -w "Artist=WV Band" -w "Title=WV High" -o wavpack-high.wv stereo-8k.wav
wavpack -q -y -b128 -w "Title=WV Hybrid" -o wavpack-hybrid.wv plain-8k.wav
wavpack -q -y -o wavpack-untagged.wv plain-8k.wav

cp base-8k.mp3 cbr-44k-info.mp3 vbr-44k-xing.mp3 vbr-44k-noxing.mp3 layer2-22k-mono.mp2 \
  plain-8k.wav stereo-8k.wav native.flac no-title.flac ogg-flac.oga vorbis.ogg opus.opus speex.spx \
  theora.ogv wma.wma wavpack-normal.wv wavpack-high.wv wavpack-hybrid.wv wavpack-untagged.wv "$OUT/"

/usr/bin/python3 "$HERE/make_audio_fixtures.py" "$OUT"

# ffprobe's view, for the differences listed in the tests.
cd "$OUT"
: > ffprobe.txt
for f in *.mp3 *.mp2 *.wav *.flac *.oga *.ogg *.opus *.spx *.ogv *.wma *.wv *.ape; do
  [ -f "$f" ] || continue
  printf '%s\t%s\n' "$f" "$(ffprobe -v error -show_entries format=duration,bit_rate:stream=sample_rate,channels \
    -of compact=p=0:nk=0 "$f" 2>/dev/null | tr '\n' ' ')" >> ffprobe.txt
done
