#!/usr/bin/env python3
"""Writes the fuzzers' hostile seeds: property lists that nest or multiply past what the game
reads, and a picture whose header claims far more pixels than it holds.

  make_seeds.py --small   rewrites the small forms checked in under fuzz/corpus/ and fuzz/fixtures/
  make_seeds.py DIR       writes the full-size forms (up to 4.4 MB, too big to check in) into
                          DIR/store and DIR/atlas; the test command passes them to the fuzzers
"""
import os
import struct
import sys


def array_chain(children):
    """A binary list of arrays: object i holds children[i] references to object i + 1 (the
    last object is an empty array); object 0 is the root."""
    n = len(children) + 1
    ref = 1 if n < 1 << 8 else 2 if n < 1 << 16 else 3 if n < 1 << 24 else 4
    body = bytearray(b"bplist00")
    offsets = []
    for i in range(n):
        offsets.append(len(body))
        count = children[i] if i < len(children) else 0
        body += bytes([0xA0 | count]) if count < 15 else bytes([0xAF, 0x11]) + count.to_bytes(2, "big")
        body += (i + 1).to_bytes(ref, "big") * count
    table = len(body)
    size = 1 if table < 1 << 8 else 2 if table < 1 << 16 else 3 if table < 1 << 24 else 4
    for at in offsets:
        body += at.to_bytes(size, "big")
    body += bytes(6) + bytes([size, ref]) + struct.pack(">QQQ", n, 0, table)
    return bytes(body)


def nested_arrays(depth):
    return array_chain([1] * (depth - 1))


def hidden_nesting(repeats, unit=b"<array><!--</array>-->"):
    """Opening tags whose closing ones sit where libplist reads no tags."""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">' + unit * repeats +
            b"</plist>\n")


def rle_bitmap(width, height):
    """An 8-bit RLE bitmap that paints 16 pixels of width x height: about a kilobyte."""
    palette = b"".join(struct.pack("<I", i * 0x010101) for i in range(256))
    pixels = b"\x10\x01\x00\x01\x00\x01"
    start = 14 + 40 + len(palette)
    return (b"BM" + struct.pack("<IHHI", start + len(pixels), 0, 0, start) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(pixels), 2835, 2835,
                        256, 0) + palette + pixels)


def huge_picture_atlas():
    """An atlas whose texture is the huge bitmap (fixtures/huge_bitmap.png in the fuzzer's
    resources folder)."""
    return b"""<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
\t<key>frames</key>
\t<dict>
\t\t<key>f.png</key>
\t\t<dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
\t\t<key>width</key><integer>16</integer><key>height</key><integer>1</integer></dict>
\t</dict>
\t<key>texture</key>
\t<string>huge_bitmap.png</string>
</dict>
</plist>
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--small":
        fuzz = os.path.dirname(os.path.abspath(__file__))
        small = {
            "nested_600.bplist": nested_arrays(600),
            "shared_2_to_the_40.bplist": array_chain([2] * 40),
            "hidden_in_comments_600.plist": hidden_nesting(600),
            "hidden_in_instructions_600.plist": hidden_nesting(600, b"<array><?</array>?>"),
        }
        for target in ("store", "atlas"):
            for name, data in small.items():
                write(os.path.join(fuzz, "corpus", target, name), data)
        write(os.path.join(fuzz, "corpus", "atlas", "huge_picture.plist"), huge_picture_atlas())
        write(os.path.join(fuzz, "fixtures", "huge_bitmap.png"), rle_bitmap(30000, 30000))
        return
    # The sizes at which libplist overflows the stack in an unfixed game (an atlas is read
    # up to 4 MB, so its hidden nesting is the denser kind).
    out = sys.argv[1]
    write(os.path.join(out, "store", "nested_100000.bplist"), nested_arrays(100000))
    write(os.path.join(out, "store", "hidden_in_comments_200000.plist"), hidden_nesting(200000))
    write(os.path.join(out, "atlas", "nested_100000.bplist"), nested_arrays(100000))
    write(os.path.join(out, "atlas", "hidden_in_instructions_210000.plist"),
          hidden_nesting(210000, b"<array><?</array>?>"))


if __name__ == "__main__":
    main()
