#!/usr/bin/env python3
"""Writes a deterministic tree of files for benchmarking duplicate scans.

The same seed and size always give the same tree: deep and flat folders,
many small files and a few large ones, exact copies across folders, files
of equal size that differ early, late or only in the last byte, empty
files, names with blanks and non-ASCII letters. Every name holds a "."
(kelvane-scan only takes such files, so all finders see the same set).

    bench/make_corpus.py OUT_DIR [--files N] [--seed S] [--large-mb M] [--max-kb K]
"""
import argparse
import os
import random

WORDS = ["photo", "report", "song", "notes", "Übersicht", "café", "résumé", "img", "draft final",
         "budget 2021", "holiday", "scan", "data", "backup", "invoice", "naïve", "readme", "copy"]
EXTS = [".txt", ".jpg", ".mp3", ".pdf", ".doc", ".png", ".bin", ".dat", ".log", ".tar.gz"]


def folder_names(rng, count):
    """Flat folders with many files, and deep chains of nested ones."""
    folders = []
    for i in range(count):
        if rng.random() < 0.3:
            depth = rng.randint(4, 12)
            folders.append(os.path.join(*[f"level{d} {i % 7}" for d in range(depth)], f"leaf{i}"))
        else:
            folders.append(os.path.join(f"flat{i % 9}", f"dir {i}"))
    return folders


def content(rng, size):
    return rng.randbytes(size) if size else b""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--large-mb", type=int, default=8, help="size of the few large files")
    parser.add_argument("--max-kb", type=int, default=256, help="bound of the ordinary file sizes (keeps 1M-file trees small)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folders = folder_names(rng, max(10, args.files // 40))
    made = 0
    originals = []  # (size, bytes) of files that copies are made from

    def write(data):
        nonlocal made
        folder = os.path.join(args.out, rng.choice(folders))
        os.makedirs(folder, exist_ok=True)
        name = f"{rng.choice(WORDS)} {made}{rng.choice(EXTS)}"
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        made += 1

    while made < args.files:
        r = rng.random()
        if r < 0.02:
            write(b"")                                        # empty files
        elif r < 0.25 and originals:
            write(rng.choice(originals))                      # exact copy elsewhere
        elif r < 0.35 and originals:
            base = bytearray(rng.choice(originals))           # same size, differs early/late/last byte
            if base:
                where = rng.choice([0, len(base) * 3 // 4, len(base) - 1])
                base[where] ^= 0xFF
            write(bytes(base))
        elif r < 0.352:
            data = content(rng, args.large_mb << 20)          # a few large files, some copied
            originals.append(data) if rng.random() < 0.5 else None
            write(data)
        else:
            size = int(rng.paretovariate(1.2) * 900) % (args.max_kb << 10)
            data = content(rng, size)
            if rng.random() < 0.3:
                originals.append(data)
            write(data)
        if len(originals) > 2000:
            originals = originals[-1000:]
    print(f"{made} files in {args.out}")


if __name__ == "__main__":
    main()
