#!/usr/bin/env python3
"""Writes a Maildir of N generated messages (default 50000) for the mail
bench: plain, quoted-printable and base64 multipart/alternative mails with
RFC 2047 subjects, about one in ten a copy of an earlier text.
Usage: make_maildir.py FOLDER [N]"""
import base64
import os
import quopri
import random
import sys

root = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
rng = random.Random(50000)
words = ("invoice meeting report budget draft review status lunch travel weekly notes update plan "
         "question answer holiday photo schedule contract offer").split()
for sub in ("cur", "new", "tmp"):
    os.makedirs(os.path.join(root, sub), exist_ok=True)

texts = []
for i in range(count):
    if texts and rng.random() < 0.1:
        text = rng.choice(texts)
    else:
        text = "\n".join(" ".join(rng.choice(words) for _ in range(12)) for _ in range(rng.randint(10, 60))) + "\n"
        texts.append(text)
        if len(texts) > 2000:
            texts.pop(0)
    subject = " ".join(rng.choice(words) for _ in range(4))
    if rng.random() < 0.3:
        subject = "=?utf-8?b?" + base64.b64encode(("\u00c4 " + subject).encode()).decode() + "?="
    head = (f"Received: from mx by mail; Mon, 0{1 + i % 9} Jan 2024 10:{i % 60:02d}:00 +0000\n"
            f"From: Sender {i % 97} <s{i % 97}@example.org>\nTo: me@example.org\n"
            f"Subject: {subject}\nDate: Mon, 01 Jan 2024 09:00:00 +0000\n"
            f"Message-ID: <{i}@bench>\nMIME-Version: 1.0\n")
    kind = i % 5
    if kind < 3:
        body = head + "Content-Type: text/plain; charset=utf-8\n\n" + text
    elif kind == 3:
        qp = quopri.encodestring(text.encode()).decode()
        body = (head + "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n" +
                qp)
    else:
        b64 = base64.encodebytes(text.encode()).decode()
        body = (head + 'Content-Type: multipart/alternative; boundary="b"\n\n--b\n'
                "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" + b64 +
                "--b\nContent-Type: text/html; charset=utf-8\n\n<p>" + text + "</p>\n--b--\n")
    with open(os.path.join(root, "cur", f"{1700000000 + i}.M{i}P1.bench:2,S"), "w") as f:
        f.write(body)
