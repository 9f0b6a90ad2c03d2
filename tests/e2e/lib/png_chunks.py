#!/usr/bin/env python3
r"""The text chunks of a PNG, and PNGs with a text chunk of one's own, for the tests of the
script that a snapshot holds.

  png_chunks.py script FILE.png           prints the text of the "Plotwhisk script" iTXt
                                          chunk (UTF-8, as stored), exits 1 when none
  png_chunks.py kinds FILE.png            prints the chunk types in order
  png_chunks.py with-script IN OUT TEXT   writes OUT: IN with its chunks but its texts, and an
                                          iTXt "Plotwhisk script" chunk before IDAT whose
                                          bytes are TEXT, with Python's escapes (\n, \xHH)
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
KEYWORD = b"Plotwhisk script"


def chunks(path):
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        sys.exit(f"{path}: not a PNG")
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def itxt_text(body):
    """The text of an iTXt chunk's body, if its keyword is ours."""
    keyword, rest = body.split(b"\0", 1)
    if keyword != KEYWORD:
        return None
    compressed, method = rest[0], rest[1]
    _lang, _translated, text = rest[2:].split(b"\0", 2)
    if compressed:
        assert method == 0
        text = zlib.decompress(text)
    return text


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    what = sys.argv[1]
    if what == "script":
        for kind, body in chunks(sys.argv[2]):
            if kind == b"iTXt" and (text := itxt_text(body)) is not None:
                sys.stdout.buffer.write(text)
                return
        sys.exit(1)
    if what == "kinds":
        print(" ".join(kind.decode() for kind, _ in chunks(sys.argv[2])))
        return
    if what == "with-script":
        text = sys.argv[4].encode("utf-8").decode("unicode_escape").encode("latin-1")
        body = KEYWORD + b"\0\1\0\0\0" + zlib.compress(text)
        out = SIGNATURE
        for kind, old in chunks(sys.argv[2]):
            if kind == b"IDAT" and body is not None:
                out += chunk(b"iTXt", body)
                body = None
            if kind not in (b"iTXt", b"tEXt", b"zTXt"):
                out += chunk(kind, old)
        open(sys.argv[3], "wb").write(out)
        return
    sys.exit(f"unknown command {what}")


main()
