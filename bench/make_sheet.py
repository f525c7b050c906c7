#!/usr/bin/env python3
"""A deterministic CSV sheet for the Excel duplicate finder's benchmark.

    make_sheet.py OUT [--rows N] [--seed S]

Ten columns: "First" and "Last" drawn from small pools (so many rows agree
in both, in mixed letter case), then an id, a city, a date, an amount, a
phone number, a quoted note with a comma, a flag and a code.
"""
import argparse
import csv
import random

parser = argparse.ArgumentParser()
parser.add_argument("out")
parser.add_argument("--rows", type=int, default=1_000_000)
parser.add_argument("--seed", type=int, default=1)
args = parser.parse_args()
rng = random.Random(args.seed)
firsts = ["Ann", "Bob", "Cid", "Dora", "Emil", "Fay", "Gus", "Hana", "Ivo", "June"] * 20
firsts = [f + str(i) for i, f in enumerate(firsts)]
lasts = ["Smith", "Jones", "Brown", "Lee", "Khan", "Novak", "Rossi", "Meyer"] * 250
lasts = [l + str(i) for i, l in enumerate(lasts)]
cities = ["Paris", "Rome", "Oslo", "Lima", "Kyiv", "Pune", "Graz", "Cork"]
with open(args.out, "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    w.writerow(["First", "Last", "Id", "City", "Date", "Amount", "Phone", "Note", "Flag", "Code"])
    for i in range(args.rows):
        first = rng.choice(firsts)
        last = rng.choice(lasts)
        if rng.random() < 0.1:
            first = first.upper()
        w.writerow([first, last, i, rng.choice(cities),
                    "20%02d-%02d-%02d" % (rng.randrange(25), rng.randrange(1, 13), rng.randrange(1, 29)),
                    "%.2f" % (rng.random() * 1000), "+1-555-%07d" % rng.randrange(10_000_000),
                    "note %d, seen" % rng.randrange(1000), rng.choice(["TRUE", "FALSE"]),
                    "%08X" % rng.getrandbits(32)])
