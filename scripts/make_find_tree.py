#!/usr/bin/env python3
"""Builds a folder tree for measuring the folder search (tallybench find).

Default shape: 200,000 files in about 4,700 folders, three levels deep, with
a few hidden files and folders, names of several lengths and extensions, and
small files of 0 to 99 bytes. The tree is the same on every run (fixed seed).

usage: make_find_tree.py DIR [--files N] [--fanout A B C]
"""
import argparse
import os
import random
import sys

EXTENSIONS = ["txt", "jpg", "png", "mp3", "pdf", "docx", "c", "h", "", "tar.gz"]


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--files", type=int, default=200_000)
    # 16 * 17 * 16 leaves plus their parents give about 4,700 folders.
    ap.add_argument("--fanout", type=int, nargs=3, default=[16, 17, 16])
    args = ap.parse_args()

    if os.path.exists(args.dir) and os.listdir(args.dir):
        print(f"{args.dir} exists and is not empty", file=sys.stderr)
        return 1
    os.makedirs(args.dir, exist_ok=True)
    rng = random.Random(20240131)

    leaves = []
    a, b, c = args.fanout
    for i in range(a):
        p1 = os.path.join(args.dir, f"level1_{i:02d}")
        os.mkdir(p1)
        for j in range(b):
            p2 = os.path.join(p1, f"dir{j}")
            os.mkdir(p2)
            for k in range(c):
                p3 = os.path.join(p2, f"folder with blanks {k}" if k % 5 == 0 else f"f{k:03d}")
                os.mkdir(p3)
                leaves.append(p3)
    # A hidden folder per first level: pruned by the search and by the reference.
    for i in range(a):
        hidden = os.path.join(args.dir, f"level1_{i:02d}", ".cache")
        os.mkdir(hidden)
        with open(os.path.join(hidden, "skipped.txt"), "wb") as f:
            f.write(b"x")

    for n in range(args.files):
        folder = leaves[n % len(leaves)]
        ext = EXTENSIONS[rng.randrange(len(EXTENSIONS))]
        stem = ("." if n % 997 == 0 else "") + f"file_{n:06d}" + "_" * rng.randrange(12)
        name = stem + ("." + ext if ext else "")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"a" * rng.randrange(100))
    return 0


if __name__ == "__main__":
    sys.exit(main())
