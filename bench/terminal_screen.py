"""The terminal the benchmark reads screens from: Debian's pyte, with what the benchmark needs
and pyte 0.8 lacks added in a subclass:

- REP (CSI n b), which xterm-256color's terminfo entry offers;
- blink (SGR 5 and 25), which pyte's cells have no field for;
- the bright colours of SGR 90 to 97 and 100 to 107 as colours of their own (pyte makes them
  the dark colour in bold, and keeps the bold when a dark colour is set after them);
- ED filling every cell in the current background (pyte's fills only the cells that were
  written before, so that the rest keep the terminal's own colours).

Each cell keeps its glyph and its colours as text-mode colour numbers: foreground 0 to 15,
plus 16 when blinking, and background 0 to 7. The terminal's own colours are kept apart (shown
as "d"), so that output relying on them is told from output that sets the colours."""

from collections import namedtuple

import pyte

DIGITS = "0123456789abcdefghijklmnopqrstuv"
# Text mode has blue in bit 0 and red in bit 2; the terminal the other way round.
_FROM_TERMINAL = (0, 4, 2, 6, 1, 5, 3, 7)


def _sgr_fields():
    """The SGR codes that set one field of the pen: code -> (field, value); the colours of 30
    to 37 and 40 to 47, their bright forms 60 higher, and 39 and 49 for the terminal's own."""
    fields = {1: ("bold", True), 22: ("bold", False), 5: ("blink", True), 6: ("blink", True),
              25: ("blink", False), 7: ("reverse", True), 27: ("reverse", False)}
    for base, field in ((30, "fg"), (40, "bg")):
        for colour in range(8):
            fields[base + colour] = (field, colour)
            fields[base + 60 + colour] = (field, colour + 8)
        fields[base + 9] = (field, "default")
    return fields


_SGR_FIELDS = _sgr_fields()

Cell = namedtuple("Cell", "data fg bg bold italics underscore strikethrough reverse blink")


class Screen(pyte.Screen):
    def __init__(self, rows=25, columns=80, reply=None):
        self.reply = reply  # called with the bytes a terminal answers to a query
        self.bells = 0
        self._last = " "
        super().__init__(columns, rows)
        self._stream = _Stream(self)

    @property
    def default_char(self):
        return Cell(" ", "default", "default", False, False, False, False, False, False)

    def reset(self):
        super().reset()
        self.cursor.attrs = self.default_char

    def feed(self, data):
        self._stream.feed(data)

    # What pyte lacks ----------------------------------------------------------------------

    def draw(self, data):
        super().draw(data)
        if data:
            self._last = data[-1]

    def repeat_character(self, count=1, *rest, **options):
        self.draw(self._last * max(count, 1))

    def select_graphic_rendition(self, *attrs, private=False):
        if private:
            return
        attrs = list(attrs) or [0]
        pen = self.cursor.attrs
        i = 0
        while i < len(attrs):
            code = attrs[i]
            if code == 0:
                pen = self.default_char
            elif code in _SGR_FIELDS:
                field, value = _SGR_FIELDS[code]
                pen = pen._replace(**{field: value})
            elif code in (38, 48) and i + 2 < len(attrs) and attrs[i + 1] == 5:
                pen = pen._replace(**{"fg" if code == 38 else "bg": attrs[i + 2]})
                i += 2
            i += 1
        self.cursor.attrs = pen

    def erase_in_display(self, how=0, private=False):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(
            how, range(self.lines))
        self.dirty.update(rows)
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self.cursor.attrs
        if how in (0, 1):
            self.erase_in_line(how)

    def bell(self, *args):
        self.bells += 1

    def write_process_input(self, data):
        if self.reply:
            self.reply(data.encode())

    # Reading ------------------------------------------------------------------------------

    def text(self):
        return [row.rstrip("\0") for row in self.display]

    def contains(self, needle):
        return any(needle in line for line in self.display)

    @staticmethod
    def _colour(value, bold=False):
        if value == "default" or not isinstance(value, int) or value > 15:
            return None
        if bold and value < 8:  # bright as bold, on terminals of eight colours
            value += 8
        return _FROM_TERMINAL[value & 7] + (value & 8)

    def colours(self):
        """Each row as a foreground and background letter a cell, the foreground of blanks
        shown as "." since it cannot be seen."""
        rows = []
        for y in range(self.lines):
            line = self.buffer[y]
            out = []
            for x in range(self.columns):
                cell = line[x]
                fg = self._colour(cell.fg, cell.bold)
                bg = self._colour(cell.bg)
                if cell.data == " ":
                    out.append(".")
                else:
                    out.append("d" if fg is None else DIGITS[fg + (16 if cell.blink else 0)])
                out.append("d" if bg is None else DIGITS[bg])
            rows.append("".join(out))
        return rows

    def cursor_state(self):
        return [self.cursor.y + 1, self.cursor.x + 1, not self.cursor.hidden]


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_character")
    events = pyte.ByteStream.events | {"repeat_character"}
