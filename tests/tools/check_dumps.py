#!/usr/bin/env python3
"""Runs the screen-dump tool and checks cells whose glyph and colours the layout fixes.

Each dump is 25 rows of 80 (code page 437 byte, attribute byte) pairs; the attribute holds the
foreground in bits 0-3, the background in bits 4-6 and blink in bit 7. The cells are decoded
here on their own, so a wrong encoding in the tool shows up as a wrong colour.

usage: check_dumps.py PATH_TO_mireltha_screen_dump
"""
import subprocess
import sys
import tempfile
from pathlib import Path

ROWS, COLUMNS = 25, 80
BLACK, BLUE, RED, LIGHT_GREY, BRIGHT_WHITE = 0, 1, 4, 7, 15


def attribute(foreground, background, blink=False):
    return (0x80 if blink else 0) | (background << 4) | foreground


COLOUR_BODY = attribute(BRIGHT_WHITE, BLUE)
COLOUR_TITLE = attribute(BRIGHT_WHITE, RED)
WHITE_ON_BLACK = attribute(BRIGHT_WHITE, BLACK)
START_COLOURS = attribute(LIGHT_GREY, BLACK)
CATEGORY = attribute(BRIGHT_WHITE, BLACK, blink=True)

# (dump, row, column, glyph, attribute); glyphs as code page 437 bytes or one-letter strings.
CELLS = [
    ("display-mode", 12, 1, "D", START_COLOURS),
    ("splash", 5, 1, 201, COLOUR_BODY),  # double top-left corner of the box
    ("splash", 5, 79, 187, COLOUR_BODY),
    ("splash", 5, 80, " ", START_COLOURS),  # outside the box, as cleared
    ("splash", 16, 1, 200, COLOUR_BODY),
    ("splash", 12, 34, "V", COLOUR_BODY),  # "Version 1.21"
    ("splash", 23, 1, " ", WHITE_ON_BLACK),
    ("splash", 23, 28, "P", COLOUR_TITLE),
    ("introduction", 11, 21, 218, COLOUR_BODY),
    ("introduction", 12, 23, "K", COLOUR_BODY),
    ("question-1", 1, 1, "A", COLOUR_TITLE),
    ("question-1", 2, 1, 196, WHITE_ON_BLACK),
    ("question-1", 3, 1, "I", COLOUR_BODY),
    ("question-1", 23, 1, 196, COLOUR_BODY),
    ("question-1-monochrome", 1, 1, "A", WHITE_ON_BLACK),
    ("question-1-monochrome", 3, 1, "I", WHITE_ON_BLACK),
    ("question-24", 1, 67, "Q", COLOUR_TITLE),
    ("summary-1", 3, 29, "S", COLOUR_BODY),
    ("summary-1", 23, 28, "P", COLOUR_TITLE),
    ("summary-2", 22, 25, " ", COLOUR_BODY),
    ("summary-2", 22, 26, "D", CATEGORY),  # the category word blinks on black
    ("summary-2", 22, 33, "E", CATEGORY),
    ("summary-2", 22, 34, " ", COLOUR_BODY),
    ("summary-2", 24, 28, "P", COLOUR_TITLE),
    ("closing", 16, 18, 218, COLOUR_BODY),
    ("closing", 24, 11, "P", COLOUR_TITLE),
]


def describe(glyph, attr):
    blink = " blinking" if attr & 0x80 else ""
    return f"glyph {glyph} fg {attr & 0x0F} bg {(attr >> 4) & 0x07}{blink}"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        run = subprocess.run([tool, directory], capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            sys.exit(f"{tool} exited {run.returncode}:\n{run.stderr}")
        dumps = {}
        for path in Path(directory).glob("*.bin"):
            data = path.read_bytes()
            if len(data) != ROWS * COLUMNS * 2:
                failures.append(f"{path.name}: {len(data)} bytes, not {ROWS * COLUMNS * 2}")
            dumps[path.stem] = data
        for name, row, column, glyph, attr in CELLS:
            data = dumps.get(name)
            if data is None:
                failures.append(f"{name}.bin was not written")
                continue
            offset = ((row - 1) * COLUMNS + (column - 1)) * 2
            want = (ord(glyph) if isinstance(glyph, str) else glyph, attr)
            got = (data[offset], data[offset + 1])
            if got != want:
                failures.append(
                    f"{name} row {row} column {column}: {describe(*got)}, want {describe(*want)}")
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"all {len(CELLS)} cells in {len(dumps)} dumps as laid out")


if __name__ == "__main__":
    main()
