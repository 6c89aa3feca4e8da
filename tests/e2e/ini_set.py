#!/usr/bin/env python3
"""ini_set.py FILE SECTION KEY VALUE: sets one key of a settings file the
program wrote, keeping every other line as it stands (CR LF breaks). The
section is appended when missing, the key at the end of its section."""
import sys

path, section, key, value = sys.argv[1:5]
try:
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
except FileNotFoundError:
    text = ""
lines = text.split("\r\n") if text else []
if lines and lines[-1] == "":
    lines.pop()
header = "[" + section + "]"
start = next((i for i, line in enumerate(lines) if line == header), None)
if start is None:
    lines += [header, key + "=" + value]
else:
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
    for i in range(start + 1, end):
        if lines[i].split("=", 1)[0] == key:
            lines[i] = key + "=" + value
            break
    else:
        lines.insert(end, key + "=" + value)
with open(path, "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))
