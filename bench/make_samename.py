#!/usr/bin/env python3
"""Writes a deterministic tree where most file names recur many times.

The name scan's worst case for its output and groups: nearly every file
joins a group, so every file is described and printed. Names are drawn from
a small pool (some far more often than others, as "index.html",
"README.md" or "__init__.py" recur in real trees), a few names are unique,
and the files hold a few bytes each. Every name holds a ".".

    bench/make_samename.py OUT_DIR [--files N] [--names K] [--seed S]
"""
import argparse
import os
import random

STEMS = ["index", "README", "__init__", "Makefile", "config", "photo", "notes", "setup", "main", "test",
         "LICENSE", "style", "icon", "data", "report", "Übersicht", "café menu", "draft final"]
EXTS = [".html", ".md", ".py", ".txt", ".json", ".png", ".c", ".h", ".css", ".jpg"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--names", type=int, default=2000, help="size of the pool of recurring names")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    pool = [f"{rng.choice(STEMS)}{'' if i < len(STEMS) else ' ' + str(i)}{rng.choice(EXTS)}"
            for i in range(args.names)]
    pool = list(dict.fromkeys(pool))
    # Zipf-like weights: the first names recur far more often than the last.
    weights = [1.0 / (i + 1) ** 0.8 for i in range(len(pool))]
    folders = max(10, args.files // 25)
    made = 0
    for f in range(folders):
        depth = 1 + f % 6
        folder = os.path.join(args.out, *[f"d{(f >> (3 * k)) % 8}" for k in range(depth)], f"pkg{f}")
        os.makedirs(folder, exist_ok=True)
        count = args.files // folders + (1 if f < args.files % folders else 0)
        names = set()
        while len(names) < count:
            if rng.random() < 0.05:
                names.add(f"unique {made + len(names)}.dat")
            else:
                names.add(rng.choices(pool, weights)[0])
        for name in sorted(names):
            with open(os.path.join(folder, name), "wb") as out:
                out.write(rng.randbytes(rng.randint(1, 64)))
        made += count


if __name__ == "__main__":
    main()
