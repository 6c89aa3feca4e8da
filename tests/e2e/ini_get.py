#!/usr/bin/env python3
"""ini_get.py FILE SECTION KEY: prints the key's value from a settings file;
exit 1 when the section or key is missing."""
import sys

path, section, key = sys.argv[1:4]
with open(path, "rb") as f:
    lines = f.read().decode("utf-8", "replace").splitlines()
current = None
for line in lines:
    if line.startswith("[") and line.endswith("]"):
        current = line[1:-1]
    elif current == section and line.split("=", 1)[0] == key:
        print(line.split("=", 1)[1] if "=" in line else "")
        sys.exit(0)
sys.exit(1)
