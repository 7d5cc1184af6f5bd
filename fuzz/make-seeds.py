#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes small seed inputs for one fuzz target into a folder, so that a short run starts from
well-formed files and spends its time on the edges: make-seeds.py TARGET FOLDER."""
import json
import os
import sqlite3
import struct
import sys
import tempfile
import zlib


def drawing(code, image, version=b"AC1015", address=0x40):
    head = bytearray(address + 40)
    head[0:6] = version
    head[13:17] = struct.pack("<i", address)
    head[address + 20] = 2
    head[address + 21:address + 30] = struct.pack("<Bii", 1, address + 40, 0)
    head[address + 30:address + 39] = struct.pack("<Bii", code, address + 40, len(image))
    return bytes(head) + image


def dib(width, height, bits):
    stride = ((width * bits + 31) // 32) * 4
    colours = 1 << bits if bits <= 8 else 0
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height, 0, 0, 0, 0)
    palette = b"\xff\xff\xff\x00" + b"\x00\x00\xff\x00" * (colours - 1) if colours else b""
    return header + palette + bytes([0x55]) * (stride * height)


def png(width, height, texts=()):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + b"\x20\x40\x60" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + b"".join(chunk(b"tEXt", key + b"\x00" + value) for key, value in texts)
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def provided(*parts):
    """Bytes that libFuzzer's FuzzedDataProvider hands back as `parts`, one string each: a backslash
    doubled within a part, a backslash and another byte ending it."""
    return b"".join(part.replace(b"\\", b"\\\\") + b"\\n" for part in parts)


def text_claiming(length):
    """A PNG whose text chunk claims `length` bytes it does not hold."""
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", length) + b"tEXtSoftware\x00Tessarin"


def description_cache(rows):
    """An SQLite file as the description cache writes it (the same statements, so that it is taken
    as ours), as descriptioncache_fuzzer reads its input: the database, then its write-ahead log
    (none here)."""
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "descriptions.sqlite")
    database = sqlite3.connect(path)
    database.executescript(
        "CREATE TABLE IF NOT EXISTS descriptions ("
        "  folder TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL,"
        "  modified INTEGER NOT NULL, device INTEGER NOT NULL, file_id INTEGER NOT NULL,"
        "  changed INTEGER NOT NULL, read_at INTEGER NOT NULL, description TEXT NOT NULL,"
        "  PRIMARY KEY (folder, name)) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS descriptions_by_age ON descriptions (read_at);"
        "PRAGMA user_version = 2;")
    database.executemany("INSERT INTO descriptions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    database.commit()
    database.close()
    with open(path, "rb") as file:
        return provided(file.read(), b"")


THUMB = [(b"Thumb::URI", b"file:///library/Door.dwg"), (b"Thumb::MTime", b"1700000000"),
         (b"Thumb::Size", b"4096")]

SEEDS = {
    "thumbnail_fuzzer": {
        "valid": png(8, 6, THUMB),
        "stale": png(8, 6, [(b"Thumb::URI", b"file:///library/Door.dwg"), (b"Thumb::MTime", b"1")]),
        "bare": png(3, 3),
    },
    "thumbnailprune_fuzzer": {
        "ours_and_others": provided(png(8, 6, THUMB + [(b"Software", b"Tessarin 2.0.0")]), png(8, 6, THUMB),
                                    png(4, 4, [(b"Software", b"GNOME::ThumbnailFactory")]), b"",
                                    png(1, 1, [(b"Software", b"Tessarin 2.0.0")])),
        "claims": provided(text_claiming(0x7FFFFFF0), text_claiming(1 << 20), b"\x89PNG", b"not a picture"),
    },
    "descriptioncache_fuzzer": {
        "empty": description_cache([]),
        "entries": description_cache([("/library", "Door.DWI", 120, 1600000000000000000, 2049, 1311,
                                       1600000000000000000, 1700000000000000000, "Front door")]),
    },
    "previewsection_fuzzer": {
        "dib1": drawing(2, dib(9, 3, 1)),
        "dib8": drawing(2, dib(6, 4, 8)),
        "dib24": drawing(2, dib(5, 2, 24)),
        "png": drawing(6, png(4, 3), version=b"AC1027"),
        "metafile": drawing(3, b"\xd7\xcd\xc6\x9a" + bytes(40)),
    },
    "profile_fuzzer": {
        "blocksettings": b"[Block Settings]\r\nDescription=Door\r\nScale=1\r\nExplode=0\r\nLayer=A-DOOR\r\n"
                         b"Color=7 White\r\nCommand=\r\nXrefAttach=0\r\n",
        "odd": b"; note\n k = 'v' \r[Other]\rx=1\n[Block Settings\nLayer=\"q\"\n",
        "bom": b"\xef\xbb\xbf[Display]\r\nX=1440\r\nY=3015.5\r\n",
    },
    "hostreply_fuzzer": {
        "caption": b'{"id":1,"ok":true,"result":"Host Simulator - [Drawing1.dwg]"}',
        "value": b'{"id":2,"ok":true,"result":{"type":"int16","v":-3}}',
        "error": b'{"id":3,"ok":false,"error":{"code":"NoDocument","message":"no drawing"}}',
    },
    "autolisp_fuzzer": {
        "routine": open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "host", "autocad",
                                     "tessarin.lsp"), "rb").read(),
        "forms": b"(defun c:TessarinIn (/ x) (setq x '(1 2.5 \"a\" (b . c))) (mapcar 'princ x)"
                 b" (command \"._-LAYER\" \"_Make\" \"L\" \"\") (wcmatch \"ab\" \"[a-c]*,~x\"))",
        "errors": b"(defun *error* (m) (princ m)) (defun c:tessarininfo () (car 1)) ;| block |; )",
        # What once ran away: each must end within the budget, with an error.
        "apply-self": b"(setq a'a)(apply a l)",
        "empty-loop": b"(repeat 2147483647)",
        "nested-loops": b"(repeat 2147483647 (repeat 2147483647))",
        "doubling": b"(setq l '(1))(repeat 30 (setq l (append l l)))",
        "backtracking": b"(setq s \"aaaaaaaa\") (repeat 13 (setq s (strcat s s)))"
                        b" (wcmatch s (strcat \"*\" (substr s 1 32768) \"b\"))",
        "search": b"(setq s \"aaaaaaaa\") (repeat 16 (setq s (strcat s s)))"
                  b" (repeat 100 (vl-string-search (strcat s \"b\") s))",
        "function-chain": b"(setq f nil) (repeat 50000 (setq f (eval (list 'lambda nil (list 'quote f))))) (setq f nil)",
        "history": b"(defun c:TessarinIn () (setq s \"xxxxxxxx\") (repeat 17 (setq s (strcat s s)))"
                   b" (repeat 1000 (princ s) (princ \"\\n\")))",
        "layer-commas": b"(setq s \",,,,,,,,\") (repeat 16 (setq s (strcat s s))) (command \"._-LAYER\" \"_Color\" 1 s \"\")",
        "shared-equal": b"(setq a '(1) b '(1)) (repeat 40 (setq a (list a a) b (list b b))) (equal a b) (member a (list b))",
        "read-quotes": b"(setq s \"'a \") (repeat 18 (setq s (strcat s s))) (setq kept (read (strcat \"(\" s \")\")))",
        "recursion-handler": b"(defun *error* (m) (princ m)) (defun f (n) (f (1+ n))) (f 0)",
        "cleared-handler": b"(setq *error* nil) (vl-catch-all-apply '/ '(1 0)) (car 1)",
        "nth-far": b"(nth 2000000000 '(1 2))",
        "name-list-flood": b"(repeat 1000 (command \"._-LAYER\" \"_Make\" (rtos (getvar \"CDATE\")) \"\"))"
                           b" (repeat 100000 (command \"._-LAYER\" \"_Color\" \"1\" \"*A*A*A*A*A*B\" \"\"))",
        "repeated-enter": b"(defun c:X () (while t))\rX\r\r\r\r",
    },
    "wildcard_fuzzer": {
        "door": b"*D?OR*\nFRONT DOOR",
        "lists": b"*[A-C]#[!0-9]*\nB7X",
        "stars": b"*A*A*A*B\nAAAAAAAAAAAAAAB",
    },
}

def requests(*objects):
    """Request lines as a client sends them to the stand-in host."""
    return b"\n".join(json.dumps(item, separators=(",", ":")).encode() for item in objects)


def insertion(path, command="", text="TessarinIn\r"):
    """The requests of one insertion as the program makes them."""
    def string(value):
        return {"type": "string", "v": value}

    def real(value):
        return {"type": "real", "v": value}
    return requests({"id": 1, "op": "hello"}, {"id": 2, "op": "getVariable", "name": "users5"},
                    {"id": 3, "op": "setVariable", "name": "users5", "value": string("Tessarin:start")},
                    {"id": 4, "op": "sendCommand", "text": "\x1b\x1b._Redraw\r"},
                    {"id": 5, "op": "setVariable", "name": "users1", "value": string(command)},
                    {"id": 6, "op": "setVariable", "name": "users2", "value": string("A-DOOR")},
                    {"id": 7, "op": "setVariable", "name": "users3", "value": string("7")},
                    {"id": 8, "op": "setVariable", "name": "users4", "value": string(path)},
                    {"id": 9, "op": "setVariable", "name": "userr1", "value": real(1.0)},
                    {"id": 10, "op": "setVariable", "name": "userr2", "value": real(0.0)},
                    {"id": 11, "op": "setVariable", "name": "userr3", "value": real(0.0)},
                    {"id": 12, "op": "sendCommand", "text": text},
                    {"id": 13, "op": "getVariable", "name": "users5"})


SEEDS.update({
    "passwordfile_fuzzer": {
        "hashed": b"$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA\r\n",
        "plain": b"DOOR42\r\n",
        "two lines": b"FIRST\nSECOND\n",
        "no end": b"DOOR42",
    },
    "instancereply_fuzzer": {
        "reply": b"closed\n",
        "request": b"close\n",
        "long": b"x" * 70,
    },
    "hostrequest_fuzzer": {
        "insertion": insertion("C:\\Blocks\\Door.dwg"),
        "with a command": insertion("C:\\Blocks\\Door.dwg", command="(princ \"done\")"),
        "typed lisp": requests({"id": 1, "op": "sendCommand", "text": "(setq l '(1 2)) (wcmatch \"AB\" \"A*\")\r"}),
        "info": requests({"id": 1, "op": "sendCommand", "text": "tessarininfo\r"},
                         {"id": 2, "op": "getCaption"}, {"id": 3, "op": "documentCount"}),
    },
    "catalogbitmap_fuzzer": dict(SEEDS["previewsection_fuzzer"]),
})

if __name__ == "__main__":
    target, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.get(target, {}).items():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)
