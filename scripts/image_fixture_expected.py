#!/usr/bin/python3
"""Writes expected.tsv beside the picture fixtures: the values the image
header reader must give for each file, computed here from the header
fields by the reader's own rules (a second, independent implementation):

  JPEG  sides and components of the first C0..C3 frame (depth 8 per
        component), JFIF APP0 density and unit, quality = size / (w*h/1.7)
        * 100 rounded half to even
  PNG   low 16 bits of the IHDR sides, depth by colour type
  BMP   info-header sides (absolute height) and bit count
  GIF   (packed & 7) + 1, frames = count of 2C 00 00 after the colour table
  TIFF  first IFD sides, BitsPerSample (sum of low bytes), rational
        resolutions rounded, unit 2 -> 1, 3 -> 2; pages along the chain
  ICO   widest directory entry (0 means 256), bits from the directory or
        the image header
  PSD   header sides and bits per channel
  Netpbm the token walk over the header text

identify cross-checks the sides of every file (the widest frame for icons),
the resolution and unit of JPEG and TIFF, and the image count of TIFF and
icons; the colour depths, GIF frame count and JPEG quality follow our own
rules and are not compared with it.

usage: image_fixture_expected.py FIXTURE_DIR
"""

import os
import re
import struct
import subprocess
import sys

PNG_SIG = b"\x89PNG\r\n\x1a\n"


def png_depth(d, t):
    return {2: 3 * d, 4: 2 * d, 6: 4 * d}.get(t, d)


def aspect(w, h):
    if w < 1 or h < 1:
        return ""
    a, b = w, h
    while b:
        a, b = b, a % b
    big, small = max(w, h) // a, min(w, h) // a
    return f"{big}:{small}"


def new(fmt):
    return dict(format=fmt, width=0, height=0, depth=0, resx=0, resy=0, unit=0, images=0, quality=0)


def read_jpeg(d):
    v = new("iifJPG")
    i = 2
    while i < len(d) - 8 and d[i] == 0xFF:
        m = d[i + 1]
        if 0xC0 <= m <= 0xC3:
            h, w, n = struct.unpack(">HHB", d[i + 5:i + 10])
            v.update(width=w, height=h, depth=8 * n, images=1)
            v["quality"] = round(len(d) / (w * h / 1.7) * 100) if w * h else 0
            return v
        length = struct.unpack(">H", d[i + 2:i + 4])[0]
        if m == 0xE0:
            unit = d[i + 11]
            v["unit"] = unit if unit in (1, 2) else 0
            v["resx"], v["resy"] = struct.unpack(">HH", d[i + 12:i + 16])
        i += 2 + length
    raise ValueError("no frame")


def read_png(d):
    v = new("iifPNG")
    w, h = struct.unpack(">II", d[16:24])
    v.update(width=w & 0xFFFF, height=h & 0xFFFF, depth=png_depth(d[24], d[25]), images=1)
    return v


def read_bmp(d):
    v = new("iifBMP")
    w, h, _, bits = struct.unpack("<iiHH", d[18:30])
    v.update(width=w, height=abs(h), depth=bits, images=1, quality=100)
    return v


def read_gif(d):
    v = new("iifGIF")
    w, h, p = struct.unpack("<HHB", d[6:11])
    start = 13 + (3 * 2 ** ((p & 7) + 1) if p & 0x80 else 0)
    v.update(width=w, height=h, depth=(p & 7) + 1, images=d[start:].count(b"\x2c\x00\x00"), quality=100)
    return v


def read_tiff(d):
    v = new("iifTIFF")
    e = "<" if d[:2] == b"II" else ">"
    off = struct.unpack(e + "I", d[4:8])[0]

    def value(typ, field):
        if typ == 3:
            return struct.unpack(e + "H", field[:2])[0]
        if typ == 4:
            return struct.unpack(e + "I", field)[0]
        if typ == 5:
            o = struct.unpack(e + "I", field)[0]
            num, den = struct.unpack(e + "II", d[o:o + 8])
            return round(num / den) if den else 0
        return 0

    n = struct.unpack(e + "H", d[off:off + 2])[0]
    for k in range(n):
        tag, typ, count = struct.unpack(e + "HHI", d[off + 2 + 12 * k:off + 10 + 12 * k])
        field = d[off + 10 + 12 * k:off + 14 + 12 * k]
        if tag == 256:
            v["width"] = value(typ, field)
        elif tag == 257:
            v["height"] = value(typ, field)
        elif tag == 258:
            if count == 1:
                v["depth"] = value(typ, field)
            else:
                o = struct.unpack(e + "I", field)[0]
                v["depth"] = sum(x & 0xFF for x in struct.unpack(e + "H" * count, d[o:o + 2 * count]))
        elif tag == 282:
            v["resx"] = value(typ, field)
        elif tag == 283:
            v["resy"] = value(typ, field)
        elif tag == 296:
            v["unit"] = {2: 1, 3: 2}.get(value(typ, field), v["unit"])
    nxt = struct.unpack(e + "I", d[off + 2 + 12 * n:off + 6 + 12 * n])[0]
    v["images"] = 1
    while nxt:
        n = struct.unpack(e + "H", d[nxt:nxt + 2])[0]
        nxt = struct.unpack(e + "I", d[nxt + 2 + 12 * n:nxt + 6 + 12 * n])[0]
        v["images"] += 1
    return v


def read_ico(d):
    kind = struct.unpack("<H", d[2:4])[0]
    v = new("iifICO" if kind == 1 else "iifCUR")
    count = struct.unpack("<H", d[4:6])[0]
    best = None
    for k in range(count):
        w, h, _, _, _, bits, size, off = struct.unpack("<BBBBHHII", d[6 + 16 * k:22 + 16 * k])
        w, h = w or 256, h or 256
        if kind == 2 or bits == 0:
            img = d[off:off + 40]
            bits = png_depth(img[24], img[25]) if img[:8] == PNG_SIG else struct.unpack("<H", img[14:16])[0]
        if best is None or w > best[0]:
            best = (w, h, bits)
    depth = best[2] if best[2] in (1, 4, 8, 15, 16, 24, 32) else 0
    v.update(width=best[0], height=best[1], depth=depth, images=count, quality=100)
    return v


def read_psd(d):
    v = new("iifPSD")
    h, w, bits = struct.unpack(">IIH", d[14:24])
    v.update(width=w, height=h, depth=bits, images=1)
    return v


def read_netpbm(d):
    fmt = {"1": "PBM", "4": "PBM", "2": "PGM", "5": "PGM", "3": "PPM", "6": "PPM", "7": "PAM",
           "F": "PFM", "f": "PFM"}[chr(d[1])]
    v = new("iif" + fmt)
    text = d[2:259].split(b"\0")[0].decode("latin-1")
    if "#" in text:
        sep = "\r\n" if "\r\n" in text else ("\n" if "\n" in text else "\r")
        text = " ".join(ln.split("#")[0].strip("".join(map(chr, range(33)))) if "#" in ln else ln
                        for ln in text.split(sep))
    text = text.strip("".join(map(chr, range(33))))
    text = text.replace("\t", " ").replace("\n", " ").replace("\r", " ").replace("  ", " ")
    want = {"w": False, "h": False, "d": False}
    w = h = depth = maxval = 0
    for tok in text.split(" "):
        is_int = re.fullmatch(r"[+-]?\d+", tok) is not None
        if want["w"]:
            w = int(tok) if is_int else w
            want["w"] = False
        if want["h"]:
            h = int(tok) if is_int else h
            want["h"] = False
        if want["d"]:
            depth = int(tok) if is_int else depth
            want["d"] = False
        if is_int:
            if w == 0:
                w = int(tok)
            elif h == 0:
                h = int(tok)
            elif maxval == 0:
                maxval = int(tok)
        elif tok in ("WIDTH", "HEIGHT", "DEPTH"):
            want[tok[0].lower()] = True
    if depth == 0:
        depth = {"PGM": 16 if maxval >= 256 else 8, "PPM": 32 if maxval >= 256 else 24, "PAM": 32}.get(fmt, 1)
    v.update(width=w, height=h, depth=depth, images=1, quality=100)
    return v


READERS = {".jpg": read_jpeg, ".png": read_png, ".bmp": read_bmp, ".gif": read_gif, ".tif": read_tiff,
           ".ico": read_ico, ".cur": read_ico, ".psd": read_psd, ".ppm": read_netpbm, ".pbm": read_netpbm,
           ".pgm": read_netpbm, ".pam": read_netpbm}


def identify(path):
    out = subprocess.run(["identify", "-format", "%w %h %x %y %U\n", path], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    return [ln.split(" ") for ln in out if ln]


def cross_check(name, path, v):
    frames = identify(path)
    ext = os.path.splitext(name)[1]
    if ext in (".ico", ".cur"):
        sides = max(((int(f[0]), int(f[1])) for f in frames), key=lambda s: s[0])
    else:
        sides = (int(frames[0][0]), int(frames[0][1]))
    assert sides == (v["width"], v["height"]), (name, sides)
    if ext in (".jpg", ".tif"):
        unit = {"PixelsPerInch": 1, "PixelsPerCentimeter": 2}.get(frames[0][4], 0)
        res = (round(float(frames[0][2])), round(float(frames[0][3])))
        assert res == (v["resx"], v["resy"]) and unit == v["unit"], (name, res, unit)
    if ext in (".tif", ".ico", ".cur"):
        assert len(frames) == v["images"], (name, len(frames))


def main():
    folder = sys.argv[1]
    rows = []
    for name in sorted(os.listdir(folder)):
        reader = READERS.get(os.path.splitext(name)[1])
        if reader is None:
            continue
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            v = reader(f.read())
        cross_check(name, path, v)
        rows.append([name, v["format"], v["width"], v["height"], v["depth"], v["resx"], v["resy"], v["unit"],
                     v["images"], v["quality"], aspect(v["width"], v["height"])])
    with open(os.path.join(folder, "expected.tsv"), "w", newline="\n") as f:
        f.write("# file\tformat\twidth\theight\tcolordepth\tresx\tresy\tunit\timages\tquality\taspect\n")
        for r in rows:
            f.write("\t".join(str(x) for x in r) + "\n")
    print(f"{len(rows)} fixtures")


if __name__ == "__main__":
    main()
