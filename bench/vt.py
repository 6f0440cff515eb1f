"""A small xterm-like screen: enough of the VT100/xterm output language to follow what curses
programs write (cursor moves, erases, scrolling regions, the alternate screen, the DEC line
drawing set, UTF-8), so that the benchmark can check what a program had on the screen when it
was measured. Each cell keeps its glyph and its colours as PC colour numbers (foreground 0 to
15, plus 16 when blinking, and background 0 to 7); bold makes a dark foreground bright, as on
terminals of eight colours, and the default colours count as light grey on black."""

# DEC special graphics, as selected by ESC ( 0.
DEC_GRAPHICS = {
    "`": "\u25c6", "a": "\u2592", "f": "\u00b0", "g": "\u00b1", "j": "\u2518", "k": "\u2510",
    "l": "\u250c", "m": "\u2514", "n": "\u253c", "o": "\u23ba", "p": "\u23bb", "q": "\u2500",
    "r": "\u23bc", "s": "\u23bd", "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c",
    "x": "\u2502", "y": "\u2264", "z": "\u2265", "{": "\u03c0", "|": "\u2260", "}": "\u00a3",
    "~": "\u00b7",
}


class Screen:
    def __init__(self, rows=25, columns=80, reply=None):
        self.rows, self.columns = rows, columns
        self.reply = reply  # called with the bytes a terminal answers to a query
        self.bells = 0
        self._pending = b""
        self._main = self._blank_buffer()
        self._alternate = self._blank_buffer()
        self.buffer = self._main
        self.row = self.column = 0
        self.wrap_pending = False
        self.top, self.bottom = 0, rows - 1
        self.charsets = ["B", "B"]
        self.shifted = 0
        self.saved = (0, 0)
        self.last_char = " "
        self.cursor_visible = True
        self.foreground, self.background, self.bold, self.blink = 7, 0, False, False

    def _blank_buffer(self):
        return [self._blank_row(0) for _ in range(self.rows)]

    def _blank_row(self, background=None):
        return [(" ", self._erase_colour() if background is None else (7, background))] \
            * self.columns

    def _erase_colour(self):
        # Erases fill with the current background (xterm's bce).
        return (7, self.background)

    def _pen(self):
        foreground = self.foreground
        if self.bold and foreground < 8:
            foreground += 8
        return (foreground + (16 if self.blink else 0), self.background)

    def text(self):
        return ["".join(cell[0] for cell in row) for row in self.buffer]

    def colours(self):
        """Each row as a foreground and background letter a cell, the foreground of blanks
        shown as "." since it cannot be seen."""
        digits = "0123456789abcdefghijklmnopqrstuv"
        return ["".join(("." if char == " " else digits[colour[0]]) + digits[colour[1]]
                        for char, colour in row) for row in self.buffer]

    def contains(self, needle):
        return any(needle in line for line in self.text())

    # Output ---------------------------------------------------------------------------------

    def feed(self, data):
        data = self._pending + data
        self._pending = b""
        i, n = 0, len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                end = self._escape(data, i)
                if end is None:
                    self._pending = data[i:]
                    return
                i = end
            elif b < 0x20 or b == 0x7F:
                self._control(b)
                i += 1
            else:
                length = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > n:
                    self._pending = data[i:]
                    return
                self._put(data[i:i + length].decode("utf-8", "replace"))
                i += length

    def _control(self, b):
        if b == 0x0D:
            self.column, self.wrap_pending = 0, False
        elif b in (0x0A, 0x0B, 0x0C):
            self._line_feed()
        elif b == 0x08:
            self.column, self.wrap_pending = max(0, self.column - 1), False
        elif b == 0x09:
            self.column = min(self.columns - 1, (self.column // 8 + 1) * 8)
        elif b == 0x07:
            self.bells += 1
        elif b == 0x0E:
            self.shifted = 1
        elif b == 0x0F:
            self.shifted = 0

    def _put(self, char):
        if self.charsets[self.shifted] == "0":
            char = DEC_GRAPHICS.get(char, char)
        if self.wrap_pending:
            self.column, self.wrap_pending = 0, False
            self._line_feed()
        self.buffer[self.row][self.column] = (char, self._pen())
        self.last_char = char
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def _line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _scroll_up(self, count):
        for _ in range(count):
            del self.buffer[self.top]
            self.buffer.insert(self.bottom, self._blank_row())

    def _scroll_down(self, count):
        for _ in range(count):
            del self.buffer[self.bottom]
            self.buffer.insert(self.top, self._blank_row())

    def _escape(self, data, i):
        """Handles the sequence at data[i] (ESC); returns the index after it, or None when the
        sequence is not complete yet."""
        if i + 1 >= len(data):
            return None
        kind = data[i + 1]
        if kind == ord("["):
            j = i + 2
            while j < len(data) and not 0x40 <= data[j] <= 0x7E:
                j += 1
            if j >= len(data):
                return None
            self._csi(data[i + 2:j].decode("latin-1"), chr(data[j]))
            return j + 1
        if kind in (ord("]"), ord("P"), ord("_"), ord("^")):  # strings up to BEL or ST
            j = i + 2
            while j < len(data):
                if data[j] == 0x07:
                    return j + 1
                if data[j] == 0x1B and j + 1 < len(data) and data[j + 1] == ord("\\"):
                    return j + 2
                j += 1
            return None
        if kind in b"()*+":
            if i + 2 >= len(data):
                return None
            self.charsets[0 if kind == ord("(") else 1] = chr(data[i + 2])
            return i + 3
        if kind == ord("7"):
            self.saved = (self.row, self.column)
        elif kind == ord("8"):
            self.row, self.column = self.saved
        elif kind == ord("M"):
            if self.row == self.top:
                self._scroll_down(1)
            elif self.row > 0:
                self.row -= 1
        elif kind == ord("D"):
            self._line_feed()
        elif kind == ord("E"):
            self.column = 0
            self._line_feed()
        elif kind == ord("c"):
            self.__init__(self.rows, self.columns, self.reply)
        return i + 2

    def _csi(self, body, final):
        private = body[:1] in ("?", ">", "<", "=")
        fields = (body[1:] if private else body).split(";")
        params = []
        for field in fields:
            digits = field.split(":")[0]
            params.append(int(digits) if digits.isdigit() else 0)

        def p(index, default=1):
            value = params[index] if index < len(params) else 0
            return value if value else default

        if final == "m":
            self._sgr(body, params)
            return
        blank = (" ", self._erase_colour())
        if private:
            if final in "hl" and any(v in (1049, 1047, 47) for v in params):
                if final == "h":
                    if 1049 in params:
                        self.saved = (self.row, self.column)
                    self._alternate = self._blank_buffer()
                    self.buffer = self._alternate
                else:
                    self.buffer = self._main
                    if 1049 in params:
                        self.row, self.column = self.saved
            if final in "hl" and 25 in params:
                self.cursor_visible = final == "h"
            return
        self.wrap_pending = False
        rows, columns = self.rows, self.columns
        if final in "Hf":
            self.row, self.column = min(p(0), rows) - 1, min(p(1), columns) - 1
        elif final == "A":
            self.row = max(self.top if self.row >= self.top else 0, self.row - p(0))
        elif final == "B":
            self.row = min(self.bottom if self.row <= self.bottom else rows - 1, self.row + p(0))
        elif final == "C":
            self.column = min(columns - 1, self.column + p(0))
        elif final == "D":
            self.column = max(0, self.column - p(0))
        elif final == "E":
            self.row, self.column = min(rows - 1, self.row + p(0)), 0
        elif final == "F":
            self.row, self.column = max(0, self.row - p(0)), 0
        elif final in "G`":
            self.column = min(p(0), columns) - 1
        elif final == "d":
            self.row = min(p(0), rows) - 1
        elif final == "J":
            mode = p(0, 0)
            line = self.buffer[self.row]
            if mode == 0:
                line[self.column:] = [blank] * (columns - self.column)
                for r in range(self.row + 1, rows):
                    self.buffer[r] = [blank] * columns
            elif mode == 1:
                line[:self.column + 1] = [blank] * (self.column + 1)
                for r in range(self.row):
                    self.buffer[r] = [blank] * columns
            else:
                for r in range(rows):
                    self.buffer[r] = [blank] * columns
        elif final == "K":
            mode = p(0, 0)
            line = self.buffer[self.row]
            if mode == 0:
                line[self.column:] = [blank] * (columns - self.column)
            elif mode == 1:
                line[:self.column + 1] = [blank] * (self.column + 1)
            else:
                line[:] = [blank] * columns
        elif final == "X":
            count = min(p(0), columns - self.column)
            self.buffer[self.row][self.column:self.column + count] = [blank] * count
        elif final == "@":
            line = self.buffer[self.row]
            count = min(p(0), columns - self.column)
            line[self.column:self.column] = [blank] * count
            del line[columns:]
        elif final == "P":
            line = self.buffer[self.row]
            count = min(p(0), columns - self.column)
            del line[self.column:self.column + count]
            line.extend([blank] * count)
        elif final in "LM" and self.top <= self.row <= self.bottom:
            count = min(p(0), self.bottom - self.row + 1)
            for _ in range(count):
                if final == "L":
                    del self.buffer[self.bottom]
                    self.buffer.insert(self.row, [blank] * columns)
                else:
                    del self.buffer[self.row]
                    self.buffer.insert(self.bottom, [blank] * columns)
            self.column = 0
        elif final == "S":
            self._scroll_up(p(0))
        elif final == "T":
            self._scroll_down(p(0))
        elif final == "b":
            for _ in range(p(0)):
                self._put(self.last_char)
        elif final == "r":
            top, bottom = p(0), p(1, rows)
            if top < bottom <= rows:
                self.top, self.bottom = top - 1, bottom - 1
                self.row = self.column = 0
        elif final == "s":
            self.saved = (self.row, self.column)
        elif final == "u":
            self.row, self.column = self.saved
        elif final == "n" and p(0) == 6 and self.reply:
            self.reply(f"\x1b[{self.row + 1};{self.column + 1}R".encode())
        elif final == "c" and self.reply and p(0, 0) == 0:
            self.reply(b"\x1b[?1;2c")

    # The PC's colour numbers have blue in bit 0 and red in bit 2; ANSI's the other way round.
    _FROM_ANSI = (0, 4, 2, 6, 1, 5, 3, 7)

    def _sgr(self, body, params):
        if body[:1] in ("?", ">", "<", "="):
            return
        values = [int(f) if f.isdigit() else 0 for f in body.split(";")] if body else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                self.foreground, self.background, self.bold, self.blink = 7, 0, False, False
            elif v == 1:
                self.bold = True
            elif v == 22:
                self.bold = False
            elif v in (5, 6):
                self.blink = True
            elif v == 25:
                self.blink = False
            elif 30 <= v <= 37:
                self.foreground = self._FROM_ANSI[v - 30]
            elif 90 <= v <= 97:
                self.foreground = self._FROM_ANSI[v - 90] + 8
            elif v == 39:
                self.foreground = 7
            elif 40 <= v <= 47:
                self.background = self._FROM_ANSI[v - 40]
            elif v == 49:
                self.background = 0
            elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
                n = values[i + 2]
                colour = self._FROM_ANSI[n % 8] + (8 if 8 <= n < 16 else 0) if n < 16 else 7
                if v == 38:
                    self.foreground = colour
                else:
                    self.background = colour % 8
                i += 2
            i += 1
