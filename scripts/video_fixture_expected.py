#!/usr/bin/python3
"""Writes expected.tsv beside the video fixtures: the values the video
header reader must give for each file, computed here from the container
fields by the reader's own rules (a second, independent implementation):

  AVI   LE32 at 32 (microseconds per frame), 48 (frames), 64 and 68 (sides);
        fps = 1e6 / us, duration = frames / fps
  FLV   flags 05/04/01 give stream kind 1/2/3; in the 256 bytes after the
        5-byte header, "duration" +9, "framerate" +10, "height" +7 and
        "width" +6 are big-endian doubles (sides and seconds rounded half
        to even)
  MP4   major brands starting with M, i or m must be MSNV, isom or mp42;
        the walk moov > mvhd, moov > trak > tkhd, trak > mdia > minf >
        stbl > stsz/stz2; sides are the largest track header sides, the
        sample count that of the last visual track; a walk without a
        duration is repeated once from 4 bytes before the first "moov";
        fps = samples / (mvhd duration / timescale); success needs a
        duration that rounds to 1 s or more
  MKV, WEBM  never read (false, all values 0)

ffprobe's view of every file goes to ffprobe.txt, and the sides, playing
time and frame rate are compared with ours. The differences, all of them
expected from the rules above:

  brand-m4v.m4v   ours false with no values (major brand "M4V "); ffprobe
                  64x48, 1.000 s, 15 fps
  mpeg4.mkv, vp8.webm  ours no values; ffprobe 64x36, 1.000 s, 25 fps
  h264.f4v        fps 15 / 1.134 = 13.23 (the movie header's duration is
                  longer than the 15 frames); ffprobe 15
  zero-size-mdat.mp4  ours 64x36, 1.000 s, 25 fps; ffprobe reads no movie
                  box (a media data box of size 0 runs to the end of the
                  file and holds it)

usage: video_fixture_expected.py FIXTURE_DIR
"""

import os
import struct
import subprocess
import sys
from fractions import Fraction

READER_BY_EXT = {"WEBM": "MKV", "MKV": "MKV", "MP4": "MP4", "MOV": "MP4", "M4V": "MP4", "F4V": "MP4",
                 "FLV": "FLV", "AVI": "AVI"}
BRANDS = {ord("M"): b"ftypMSNV", ord("i"): b"ftypisom", ord("m"): b"ftypmp42"}
KIND_BY_FLAGS = {0x05: 1, 0x04: 2, 0x01: 3}


def new():
    return dict(ok=False, format="vifUnknown", width=0, height=0, duration=0, exact=0.0, fps=0.0, kind=0)


def detect(d):
    if len(d) < 12:
        return None
    fmt = None
    if d[0] == 0x1A:
        if d[:4] != b"\x1a\x45\xdf\xa3":
            return None
        fmt = "MKV"
    elif d[0] == 0x46:
        if d[:3] != b"FLV":
            return None
        fmt = "FLV"
    elif d[0] == 0x52:
        if d[:4] != b"RIFF" or d[8:12] != b"AVI ":
            return None
        fmt = "AVI"
    if d[4] == 0x66 and d[8] in BRANDS and d[4:12] == BRANDS[d[8]]:
        fmt = "MP4"
    return fmt


def read_avi(d, v):
    if d[:4] != b"RIFF" or d[8:12] != b"AVI ":
        return False
    us, frames = struct.unpack("<I", d[32:36])[0], struct.unpack("<I", d[48:52])[0]
    if us > 0:
        v["fps"] = 1000000.0 / us
        v["exact"] = frames / v["fps"]
        v["duration"] = round(v["exact"])
    v["width"], v["height"] = struct.unpack("<ii", d[64:72])
    v["format"] = "vifAVI"
    return True


def read_flv(d, v):
    if d[:4] != b"FLV\x01" or d[4] not in KIND_BY_FLAGS:
        return False
    v["kind"] = KIND_BY_FLAGS[d[4]]
    meta = d[5:5 + 256]

    def num(i, name, skip):
        if meta[i:i + len(name)] == name and i + skip + 8 <= len(meta):
            return struct.unpack(">d", meta[i + skip:i + skip + 8])[0]
        return None

    for i in range(min(237, len(meta))):
        x = num(i, b"duration", 9)
        if x is not None:
            v["exact"], v["duration"] = x, round(x)
        x = num(i, b"framerate", 10)
        if x is not None:
            v["fps"] = x
        x = num(i, b"height", 7)
        if x is not None:
            v["height"] = round(x)
        x = num(i, b"width", 6)
        if x is not None:
            v["width"] = round(x)
    v["format"] = "vifFLV"
    return True


def read_mp4(d, v):
    if d[8] in BRANDS and d[4:12] != BRANDS[d[8]]:
        return False
    st = dict(timescale=0, samples=0, visual=False)

    def u32(p):
        return struct.unpack(">I", d[p:p + 4])[0] if p + 4 <= len(d) else 0

    def boxes(pos, end):
        while True:
            size = u32(pos)
            if size == 0:
                return
            yield pos, d[pos + 4:pos + 8].split(b"\0")[0], pos + 8, pos + size
            pos += size
            if pos >= end:
                return

    def walk(pos, end, level):
        for start, name, data, stop in boxes(pos, end):
            if level == "top" and name == b"moov":
                walk(data, stop, "moov")
            elif level == "moov" and name == b"mvhd":
                if d[data] == 1:
                    ts, dur = struct.unpack(">IQ", d[data + 20:data + 32])
                else:
                    ts, dur = struct.unpack(">II", d[data + 12:data + 20])
                st["timescale"] = ts
                if ts and dur:
                    v["exact"] = dur / ts
                    v["duration"] = round(v["exact"])
            elif level == "moov" and name == b"trak":
                st["visual"] = False
                walk(data, stop, "trak")
            elif level == "trak" and name == b"tkhd":
                at = data + 4 + (32 if d[data] == 1 else 20) + 52
                w, h = struct.unpack(">H2xH", d[at:at + 6])
                v["width"], v["height"] = max(v["width"], w), max(v["height"], h)
                st["visual"] = st["visual"] or h != 0
            elif (level, name) in (("trak", b"mdia"), ("mdia", b"minf"), ("minf", b"stbl")):
                walk(data, stop, name.decode())
            elif level == "stbl" and name in (b"stsz", b"stz2") and st["visual"]:
                st["samples"] = u32(data + 8)

    walk(0, len(d), "top")
    if v["duration"] == 0:
        q = d.find(b"moov")
        if q - 4 > 0:
            walk(q - 4, len(d), "top")
    if st["timescale"] and st["samples"] and v["exact"] > 0:
        v["fps"] = st["samples"] / v["exact"]
    if v["duration"] <= 0:
        return False
    v["format"] = "vifMP4"
    return True


READERS = {"AVI": read_avi, "FLV": read_flv, "MP4": read_mp4, "MKV": lambda d, v: False}


def read(name, d):
    v = new()
    by_ext = READER_BY_EXT.get(os.path.splitext(name)[1][1:].upper())
    ok = by_ext is not None and READERS[by_ext](d, v)
    if not ok:
        by_sig = detect(d)
        if by_sig is not None and by_sig != by_ext:
            ok = READERS[by_sig](d, v)
    v["ok"] = ok
    return v


def aspect(w, h):
    if w < 1 or h < 1:
        return ""
    a, b = w, h
    while b:
        a, b = b, a % b
    return f"{max(w, h) // a}:{min(w, h) // a}"


def ffprobe(path):
    """ffprobe's first video stream and playing time; empty when it cannot read the file."""
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,avg_frame_rate:format=duration", "-of", "compact=p=0",
                          path], capture_output=True, text=True).stdout
    return " ".join(out.split())


def probe_values(text):
    if not text:
        return None
    vals = dict(kv.split("=", 1) for part in text.split() for kv in part.split("|"))
    return (int(vals["width"]), int(vals["height"]), round(float(vals["duration"]), 3),
            round(float(Fraction(vals["avg_frame_rate"])), 2))


def main():
    folder = sys.argv[1]
    rows, probes = [], []
    for name in sorted(os.listdir(folder)):
        if os.path.splitext(name)[1][1:].upper() not in READER_BY_EXT:
            continue
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            v = read(name, f.read())
        probe = ffprobe(path)
        probes.append(f"{name}\t{probe}")
        ours = (v["width"], v["height"], round(v["exact"], 3), round(v["fps"], 2))
        theirs = probe_values(probe)
        if ours != theirs:
            print(f"differs from ffprobe: {name}: ours {ours}, ffprobe {theirs}")
        rows.append([name, int(v["ok"]), v["format"], v["width"], v["height"], v["duration"], repr(v["exact"]),
                     repr(v["fps"]), v["kind"], aspect(v["width"], v["height"])])
    with open(os.path.join(folder, "expected.tsv"), "w", newline="\n") as f:
        f.write("# file\tresult\tformat\twidth\theight\tduration\tduration_exact\tfps\tstreamkind\taspect\n")
        for r in rows:
            f.write("\t".join(str(x) for x in r) + "\n")
    with open(os.path.join(folder, "ffprobe.txt"), "w", newline="\n") as f:
        f.write("\n".join(probes) + "\n")
    print(f"{len(rows)} fixtures")


if __name__ == "__main__":
    main()
