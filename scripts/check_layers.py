#!/usr/bin/env python3
"""Fails on an #include that runs upward between the folders of src/.

    scripts/check_layers.py [SRC_DIR] [--graph]

Each file belongs to a unit: its top folder (core, scan, ...), a side tool
(tools/mail), or a window folder (scan/ui, tools/mail/ui). A unit may include
only the units listed for it below; a window folder may also include its
engine. --graph prints which units include which and how often.
"""
import os
import re
import sys
from collections import Counter

ENGINE_BASE = ["common", "platform", "core"]
# What each unit may include besides itself. "tools/*" stands for every side
# tool's engine, "*/ui" for every window folder.
ALLOWED = {
    "common": [],
    "platform": ["common"],
    "core": ["common", "platform"],
    "results": ENGINE_BASE,
    "scan": ENGINE_BASE,
    "widgets": ENGINE_BASE,
    "tool": ENGINE_BASE + ["results", "scan"],
    "history": ENGINE_BASE + ["results", "scan", "tools/*"],
    "update": ENGINE_BASE,
    "ui": ["widgets"],  # plus its own engine and what that may include
    "app": ENGINE_BASE + ["results", "scan", "tools/*", "history", "update", "widgets", "*/ui"],
    "cli": ENGINE_BASE + ["results", "scan", "tools/*", "history", "update"],
    "updater": ENGINE_BASE + ["update", "widgets"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    """The unit of a path relative to src/ ('scan/Matcher.h' -> 'scan')."""
    parts = path.split("/")
    if parts[0] == "tools" and len(parts) > 2:
        base = "tools/" + parts[1]
        rest = parts[2:]
    else:
        base = parts[0]
        rest = parts[1:]
    if len(rest) > 1 and rest[0] == "ui":
        return base + "/ui"
    return base


def rule_of(unit):
    if unit.endswith("/ui"):
        return "ui"
    if unit.startswith("tools/"):
        return "tool"
    return unit


def allowed_units(unit):
    if unit.endswith("/ui"):
        engine = unit[: -len("/ui")]
        return {engine, "widgets"} | allowed_units(engine)
    return set(ALLOWED.get(rule_of(unit), []))


def may_include(unit, target):
    if target == unit:
        return True
    allowed = allowed_units(unit)
    if target in allowed:
        return True
    if target.startswith("tools/") and not target.endswith("/ui") and "tools/*" in allowed:
        return True
    if target.endswith("/ui") and "*/ui" in allowed:
        return True
    return False


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "src")
    graph = "--graph" in sys.argv
    edges = Counter()
    faults = []
    unknown = set()
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(root, name), src)
            unit = unit_of(path)
            if rule_of(unit) not in ALLOWED:
                unknown.add(unit)
            with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = unit_of(m.group(1))
                    if target != unit:
                        edges[(unit, target)] += 1
                    if not may_include(unit, target):
                        faults.append(f"{path}:{number}: {unit} may not include {m.group(1)}")
    if graph:
        for (a, b), n in sorted(edges.items()):
            print(f"{a:>18} -> {b:<18} {n}")
    for u in sorted(unknown):
        faults.append(f"{u}: a folder with no layer rule (add it to ALLOWED)")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print(f"layers: {len(edges)} links between folders, none upward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
