#!/usr/bin/python3
"""Writes the expected outputs of the text-file tests into
tests/core/fixtures/textfiles/. Run from anywhere; needs glibc iconv.

write-<code>.bin / write-<code>-bom.bin
    The text "Aé€Жα" written in every selectable encoding code, without and
    with a byte-order mark. Characters a code page can represent come from
    iconv; every other character is one "?". Code 0 replaces every byte of
    the UTF-8 form from 128 up by "?". Code 1 is Windows-1252 (the default
    ANSI code page). UTF-7 is built below by RFC 2152 with the optional
    direct set and without "-" after the last run.
utf7-optional.bin
    A text with every character of the optional direct set, "\\", "~", "+",
    "-" after a run and a run at the end, encoded the same way.
decode-<code>.utf8
    The bytes 0x80..0xFF of each table code page decoded by iconv, one
    character each; U+FFFD where iconv knows no character.
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "tests", "core", "fixtures", "textfiles")

TEXT = "A\u00e9\u20ac\u0416\u03b1"  # A é € Ж α
UTF7_OPTIONAL_TEXT = "a!\"#$%&*;<=>@[]^_`{|}\\~+b\u00e9-c\u00e9A\u00e9"

ICONV_NAMES = {
    1: "CP1252", 1250: "CP1250", 1251: "CP1251", 1252: "CP1252", 1253: "CP1253",
    88591: "ISO-8859-1", 88592: "ISO-8859-2",
    1200: "UTF-16LE", 1201: "UTF-16BE", 12000: "UTF-32LE", 12001: "UTF-32BE",
    65001: "UTF-8", 65002: "UTF-8",
}
MARKS = {65001: b"\xef\xbb\xbf", 1200: b"\xff\xfe", 1201: b"\xfe\xff",
         12000: b"\xff\xfe\x00\x00", 12001: b"\x00\x00\xfe\xff"}
CODES = [0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201,
         12000, 12001, 64999, 65002]

B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
DIRECT = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:? \t\r\n")
OPTIONAL = set("!\"#$%&*;<=>@[]^_`{|}")


def iconv(text, name):
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", name], input=text.encode("utf-8"),
                       capture_output=True)
    return r.stdout if r.returncode == 0 else None


def utf7(text):
    """RFC 2152 with the optional direct set; no "-" after the last run."""
    units = []
    for ch in text:
        cp = ord(ch)
        if cp >= 0x10000:
            v = cp - 0x10000
            units += [0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)]
        else:
            units.append(cp)
    out, run, bits, n = [], False, 0, 0
    for u in units:
        direct = u < 128 and (chr(u) in DIRECT or chr(u) in OPTIONAL)
        if not direct:
            if not run:
                out.append("+")
                if u == ord("+"):
                    out.append("-")
                    continue
                run = True
            bits, n = (bits << 16) | u, n + 16
            while n >= 6:
                n -= 6
                out.append(B64[(bits >> n) & 63])
            bits &= (1 << n) - 1
        else:
            if run:
                if n:
                    out.append(B64[(bits << (6 - n)) & 63])
                bits = n = 0
                run = False
                if chr(u) in B64 or chr(u) == "-":
                    out.append("-")
            out.append(chr(u))
    if run and n:
        out.append(B64[(bits << (6 - n)) & 63])
    return "".join(out).encode("ascii")


def encode(text, code, mark):
    if code == 0:
        return bytes(b if b < 128 else 0x3F for b in text.encode("utf-8"))
    if code in (64999, 65000):
        return utf7(("\ufeff" if mark and code == 65000 else "") + text)
    out = b""
    if code == 65002 or (mark and code in MARKS):
        out = MARKS.get(code, MARKS[65001])
    for ch in text:
        b = iconv(ch, ICONV_NAMES[code])
        out += b if b else b"?"
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for code in CODES:
        for mark in (False, True):
            name = "write-%d%s.bin" % (code, "-bom" if mark else "")
            with open(os.path.join(OUT, name), "wb") as f:
                f.write(encode(TEXT, code, mark))
    with open(os.path.join(OUT, "utf7-optional.bin"), "wb") as f:
        f.write(utf7(UTF7_OPTIONAL_TEXT))
    for code in (1250, 1251, 1252, 1253, 88592):
        chars = []
        for b in range(0x80, 0x100):
            r = subprocess.run(["iconv", "-f", ICONV_NAMES[code], "-t", "UTF-8"], input=bytes([b]),
                               capture_output=True)
            chars.append(r.stdout.decode("utf-8") if r.returncode == 0 else "\ufffd")
        with open(os.path.join(OUT, "decode-%d.utf8" % code), "wb") as f:
            f.write("".join(chars).encode("utf-8"))


if __name__ == "__main__":
    main()
