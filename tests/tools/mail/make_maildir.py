#!/usr/bin/env python3
"""Writes the test Maildir with Python's email package: plain, quoted-printable,
base64, multipart/alternative, HTML-only and RFC 2047 subjects.
Usage: make_maildir.py FOLDER"""
import os
import sys
from email.header import Header
from email.message import EmailMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

root = sys.argv[1]
for sub in ("cur", "new", "tmp"):
    os.makedirs(os.path.join(root, sub), exist_ok=True)


def put(sub, name, msg):
    with open(os.path.join(root, sub, name), "wb") as f:
        f.write(msg.as_bytes())


# Quoted-printable text; two Received headers, the newer one second.
m = EmailMessage()
m["Subject"] = "Hello  "
m["From"] = "Ann Example <ann@example.org>"
m["Date"] = "Mon, 02 Jan 2023 10:00:00 +0000"
m["Received"] = "from a by b; Tue, 03 Jan 2023 08:00:00 +0000"
m["Received"] = "from c by d; Wed, 04 Jan 2023 09:30:00 +0000"
m.set_content("Caf\u00e9 body, the same text\n", charset="utf-8", cte="quoted-printable")
put("cur", "1001.A.host:2,S", m)

# The same text in base64 inside multipart/alternative; an encoded subject.
alt = MIMEMultipart("alternative")
alt["Subject"] = Header("hello", "utf-8").encode()
alt["From"] = "=?utf-8?q?Bj=C3=B6rn?= <bjorn@example.org>"
alt["Date"] = "Thu, 05 Jan 2023 12:00:00 +0000"
plain = MIMEText("Caf\u00e9 body, the same text\n", "plain", "utf-8")
alt.attach(plain)
alt.attach(MIMEText("<p>Caf\u00e9 body</p>", "html", "utf-8"))
put("cur", "1002.B.host:2,S", alt)

# HTML only, Latin-1 subject in RFC 2047 Q form.
h = MIMEText("<html><body>Only <b>HTML</b></body></html>", "html", "iso-8859-1")
h["Subject"] = Header("\u00dcber alles", "iso-8859-1").encode()
h["From"] = "carl@example.org"
h["Date"] = "Fri, 06 Jan 2023 12:00:00 +0000"
put("cur", "1003.C.host:2,S", h)

# Unseen, in new/: the subject again with other letters' case, another text.
n = EmailMessage()
n["Subject"] = "HELLO"
n["From"] = "Ann Example <ann@example.org>"
n["Date"] = "Sat, 07 Jan 2023 12:00:00 +0000"
n.set_content("Another text\n")
put("new", "1004.D.host", n)
