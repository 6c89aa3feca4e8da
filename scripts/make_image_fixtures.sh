#!/bin/bash
# Makes the small real picture files of the image-header tests in
# tests/fileinfo/fixtures/images/ and then their expected values
# (image_fixture_expected.py beside this script). Run once; the files are
# committed. Needs ImageMagick (convert, identify), netpbm and icoutils;
# only regenerating needs them, the tests do not.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUT="$HERE/../tests/fileinfo/fixtures/images"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
cd "$WORK"

# JPEG: baseline RGB with a JFIF density in inches; progressive grey in cm.
convert -size 160x90 gradient:red-blue -density 72 -units PixelsPerInch -quality 80 jfif-72dpi.jpg
convert -size 120x80 gradient:white-black -colorspace Gray -interlace JPEG \
  -units PixelsPerCentimeter -density 28 -quality 60 progressive-gray-cm.jpg

# PNG: RGBA 8 bits (colour type 6) and grey 16 bits (colour type 0).
convert -size 48x32 xc:none -fill '#ff000080' -draw 'circle 24,16 24,4' -define png:color-type=6 rgba.png
convert -size 40x30 gradient:black-white -depth 16 -colorspace Gray -define png:color-type=0 gray16.png

# BMP: 24 bits, bottom-up.
convert -size 32x24 gradient:yellow-green -type TrueColor BMP3:rgb24.bmp

# GIF: three full frames, each at left position 0.
convert -size 20x10 xc:red xc:lime xc:blue -loop 0 -delay 10 anim3.gif

# TIFF: two pages, big-endian, 300 dots per inch, BitsPerSample 8,8,8 at an offset.
convert -size 32x24 xc:orange xc:purple -depth 8 -density 300 -units PixelsPerInch \
  -define tiff:endian=msb -compress lzw twopage.tif

# Icon: 16 (1 bit), 32 (8 bits) and a PNG-compressed 256 (directory bytes 0).
convert -size 16x16 xc:red -colors 16 -type Palette PNG8:i16.png
convert -size 32x32 gradient:red-blue -alpha on PNG32:i32.png
convert -size 256x256 xc:'#3366cc' -alpha on PNG32:i256.png
icotool -c -o icon3.ico i16.png i32.png -r i256.png

# Cursor: 32x32 1 bit with a hot spot (which sits where icons keep planes and bits).
convert -size 32x32 xc:white -colors 2 -type Palette PNG8:c32.png
icotool -c --cursor --hotspot-x=3 --hotspot-y=5 -o arrow.cur c32.png

# PSD: 8 bits per channel.
convert -size 24x16 gradient:red-blue -depth 8 small.psd

# Netpbm: 16-bit PPM, PBM, PAM with DEPTH 3, plain PGM with comments.
ppmmake '#ff8000' 7 5 | pamdepth 65535 > rgb16.ppm
pbmmake -g 12 6 > checker.pbm
convert -size 9x4 gradient:white-black -depth 8 pam:rgb.pam
ppmmake '#808080' 5 3 | ppmtopgm | pnmtoplainpnm \
  | sed -e '1a # made for the header tests' -e '2s/$/ # width height/' > comment.pgm

cp jfif-72dpi.jpg progressive-gray-cm.jpg rgba.png gray16.png rgb24.bmp anim3.gif twopage.tif \
  icon3.ico arrow.cur small.psd rgb16.ppm checker.pbm rgb.pam comment.pgm "$OUT/"

python3 "$HERE/image_fixture_expected.py" "$OUT"
