"""A whole run shows the same screens on every terminal type, as far as the type can: in a
256-colour UTF-8 terminal as the model has them; with 8 colours the bright ones as their dark
colour in bold; without colours in the terminal's own, bright text in bold and light grey
backgrounds in reverse; outside a UTF-8 locale the lines from the alternate character set, the
double ones single, and nothing but ASCII sent."""

import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, REPLY_PROMPT, Cell, Terminal

# Question numbers and replies of one path through the evaluation.
ANSWERS = [(1, "Y"), (2, "Y"), (5, "N"), (9, "N"), (12, "N"), (14, "N"), (15, "N"), (16, "N"),
           (17, "Y"), (18, "Y"), (19, "N"), (20, "Y"), (24, "Y"), (47, "Y"), (50, "N"),
           (51, "Y"), (52, "N")]

REFERENCE_TERM = "tmux-256color"

# The glyphs of the alternate set have single lines only.
SINGLE_LINES = str.maketrans("\u2550\u2551\u2554\u2557\u255a\u255d", "\u2500\u2502\u250c\u2510\u2514\u2518")


def walk(terminal, mode):
    """The screen at every key wait from the display-mode prompt to the closing screen."""
    screens = []

    def next_screen(what, predicate, key=" "):
        screen = terminal.wait_for_screen(predicate, what)
        # The whole frame: tmux may have taken only part of it when the text first showed.
        while True:
            again = terminal.screen()
            if again.looks() == screen.looks():
                break
            screen = again
        screens.append((what, screen))
        terminal.send_text(key)

    terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
    terminal.send_text(mode)
    next_screen("the splash screen", lambda s: s.find("Version 1.21"))
    next_screen("the introduction", lambda s: s.find("Kramer"))
    for number, reply in ANSWERS:
        header = "Question # %d " % number
        next_screen(header, lambda s: s.text(1, 67, 80).startswith(header) and
                    s.find(REPLY_PROMPT), reply)
        terminal.send_keys("Enter")
    next_screen("the first summary page", lambda s: s.find("SUMMARY AND EVALUATION"))
    next_screen("the second summary page", lambda s: s.find("as a result of a drug is"))
    next_screen("the closing screen", lambda s: s.find("PRESS R TO RESTART"), "x")
    assert terminal.wait_exit() == 0, terminal.stderr()
    return screens


def expected(cell, colours, utf8):
    """How a cell of the 256-colour UTF-8 terminal shows on another type."""
    char = cell.char if utf8 else cell.char.translate(SINGLE_LINES)
    bright = cell.fg is not None and cell.fg >= 8
    if colours >= 16:
        return cell
    if colours == 8:
        fg = None if cell.fg is None else cell.fg & 7
        return Cell(char, fg, cell.bg, bright, cell.blink, False)
    return Cell(char, None, None, bright, cell.blink, cell.text_bg == 7)


class ScreensByTypeTest(unittest.TestCase):
    def run_program(self, term, lang, mode):
        with Terminal(harness.binary(), term=term, lang=lang,
                      lc_all=None if lang.endswith("UTF-8") else lang) as terminal:
            screens = walk(terminal, mode)
            return screens, terminal.raw_output()

    def test_each_type_shows_the_screens_as_it_can(self):
        # Types by their colours: screen, xterm and linux have 8, vt100 none.
        cases = [(term, colours, lang, "y") for term, colours in
                 [("screen", 8), ("xterm", 8), ("linux", 8), ("vt100", 0)]
                 for lang in ["C.UTF-8", "C"]]
        cases.append(("vt100", 0, "C", "n"))
        references = {}
        for term, colours, lang, mode in cases:
            with self.subTest(term=term, lang=lang, mode=mode):
                if mode not in references:
                    references[mode], _ = self.run_program(REFERENCE_TERM, "C.UTF-8", mode)
                screens, output = self.run_program(term, lang, mode)
                utf8 = lang.endswith("UTF-8")
                self.assertEqual([what for what, _ in screens],
                                 [what for what, _ in references[mode]])
                for (what, screen), (_, reference) in zip(screens, references[mode]):
                    for row in range(1, 26):
                        wanted = [expected(cell, colours, utf8).look
                                  for cell in reference.rows[row - 1]]
                        shown = [cell.look for cell in screen.rows[row - 1]]
                        self.assertEqual(shown, wanted, "%s, row %d\n%s\nexpected\n%s" % (
                            what, row, screen.dump(), reference.dump()))
                if not utf8:
                    self.assertEqual([b for b in output if b >= 0x80], [])


if __name__ == "__main__":
    harness.run_tests()
