# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a recovery file as the program writes it, on its own: the base record (header,
Qt data stream, CRC-32) and the journal of edits after it, replayed. Tests use it to see
what a file holds without the program, and to cut a journal where they like."""
import struct
import zlib

MAGIC = b"TINTPAD RECOVERY 2\n"
HEAD = len(MAGIC) + 16


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        piece = self.data[self.at:self.at + n]
        if len(piece) != n:
            raise ValueError("short")
        self.at += n
        return piece

    def u8(self):
        return self.take(1)[0]

    def i32(self):
        return struct.unpack(">i", self.take(4))[0]

    def u32(self):
        return struct.unpack(">I", self.take(4))[0]

    def i64(self):
        return struct.unpack(">q", self.take(8))[0]

    def string(self):
        n = self.u32()
        return "" if n == 0xFFFFFFFF else self.take(n).decode("utf-16-be")

    def bytes(self):
        n = self.u32()
        return b"" if n == 0xFFFFFFFF else self.take(n)

    def formats(self):
        return [(self.u32(), self.string(), self.i32(), self.u8()) for _ in range(self.i32())]


class Recovered:
    """The record: caption, encoding, text (the editor's UTF-8 bytes) and the ends of the
    journal's entries (offsets in the file)."""

    def __init__(self, data):
        if not data.startswith(MAGIC):
            raise ValueError("not a recovery file")
        self.id, length = struct.unpack(">QQ", data[len(MAGIC):HEAD])
        end = HEAD + length
        if zlib.crc32(data[:end]) != struct.unpack(">I", data[end:end + 4])[0]:
            raise ValueError("base checksum")
        body = Reader(data[HEAD:end])
        self.caption = body.string()
        self.encoding = body.i32()
        body.u8()
        body.formats()
        text = bytearray(body.bytes())
        body.bytes()
        self.base = bytes(text)
        self.base_end = end + 4
        self.entry_ends = []
        id_crc = zlib.crc32(struct.pack(">Q", self.id))
        at = self.base_end
        while at + 8 <= len(data):
            n = struct.unpack(">I", data[at:at + 4])[0]
            if at + 4 + n + 4 > len(data):
                break  # cut short
            whole = data[at:at + 4 + n]
            if zlib.crc32(whole, id_crc) != struct.unpack(">I", data[at + 4 + n:at + 8 + n])[0]:
                raise ValueError("entry checksum")
            entry = Reader(whole[4:])
            position, removed = entry.i64(), entry.i64()
            entry.formats()
            text[position:position + removed] = entry.bytes()
            at += 8 + n
            self.entry_ends.append(at)
        self.text = bytes(text)


def read(path):
    with open(path, "rb") as f:
        return Recovered(f.read())
