#!/usr/bin/env python3
"""Writes the seeds of kvl_fuzz_ChecksumStore: a sound store of 512-byte pages
whose rows (devices 1 and 2, inodes 1 to 40) are the files the target looks
up, and the same with a row whose seal does not match.

    tests/fuzz/make_checksum_store_seed.py tests/fuzz/corpus/checksum_store
"""
import ctypes
import os
import sqlite3
import struct
import sys

XXH = ctypes.CDLL("libxxhash.so.0")
XXH.XXH3_64bits_withSeed.restype = ctypes.c_uint64
XXH.XXH3_64bits_withSeed.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint64]
APPLICATION_ID = 0x4B564C43


def key(crc):
    return struct.pack("<IQQ", crc, crc * 7, crc * 13)


def seal(values, prefix, whole):
    data = struct.pack("<6q", *values) + prefix + (whole or bytes(20)) + bytes([1 if whole else 0])
    value = XXH.XXH3_64bits_withSeed(data, len(data), APPLICATION_ID)
    return value - (1 << 64) if value >= 1 << 63 else value


def make(path, broken):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(
        "PRAGMA page_size=512;"
        "CREATE TABLE folders(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);"
        "CREATE TABLE checksums(device INTEGER NOT NULL, inode INTEGER NOT NULL,"
        " size INTEGER NOT NULL, modified INTEGER NOT NULL, changed INTEGER NOT NULL,"
        " folder INTEGER NOT NULL, prefix BLOB NOT NULL, whole BLOB, seal INTEGER NOT NULL,"
        " PRIMARY KEY(device, inode)) WITHOUT ROWID;"
        f"PRAGMA application_id={APPLICATION_ID};PRAGMA user_version=1;")
    db.execute("INSERT INTO folders(id, path) VALUES(1, ?)", (b"/fuzz/",))
    for inode in range(1, 41):
        device = 1 + inode % 2
        modified = inode * 1_000_000_000
        values = [device, inode, inode * 100, modified, modified + 1, 1]
        prefix = key(inode)
        whole = key(inode + 1000) if inode % 2 else None
        s = seal(values, prefix, whole)
        if broken and inode == 17:
            s ^= 1
        db.execute("INSERT INTO checksums VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)", (*values, prefix, whole, s))
    db.commit()
    db.close()


out = sys.argv[1]
os.makedirs(out, exist_ok=True)
make(os.path.join(out, "sound.sqlite"), False)
make(os.path.join(out, "bad_seal.sqlite"), True)
