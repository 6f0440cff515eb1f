"""The display-mode prompt and the switches that skip it, on a real terminal."""

import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, PRESS_ANY_KEY, RULE, Terminal

COLOUR = {"bar": (15, 4), "body": (15, 1)}
MONOCHROME = {"bar": (15, 0), "body": (15, 0)}


def colours(cell):
    return cell.text_fg, cell.text_bg


class DisplayModeTest(unittest.TestCase):
    def start(self, *args, **options):
        terminal = Terminal(harness.binary(), args=args, **options)
        self.addCleanup(terminal.close)
        return terminal

    def assert_scheme(self, terminal, scheme):
        """The first framed screen (after the opening screens) is drawn in the scheme.

        Blanks are checked by their background only: a blank shows no foreground, and the
        terminal library may clear a row with the background colour alone.
        """
        # The key prompt on row 23 is drawn last: a capture with it holds the whole screen.
        screen = terminal.press_keys_until(
            lambda s: s.text(2) == RULE and s.text(23, 28, 52) == PRESS_ANY_KEY,
            "a framed screen drawn whole")
        where = screen.find("MIRELTHA") or screen.find("AXIS")
        self.assertIsNotNone(where, screen.dump())
        self.assertEqual(where[0], 1, screen.dump())
        self.assertEqual(colours(screen.cell(*where)), scheme["bar"], "bar text")
        body_text = (3, len(screen.text(3)) - len(screen.text(3).lstrip()) + 1)
        self.assertEqual(colours(screen.cell(*body_text)), scheme["body"], "body text")
        for column in (1, 40, 80):
            self.assertEqual(screen.cell(1, column).text_bg, scheme["bar"][1], "bar, column %d" % column)
            self.assertEqual(colours(screen.cell(2, column)), (15, 0), "rule, column %d" % column)
            self.assertEqual(screen.cell(3, column).text_bg, scheme["body"][1], "body, column %d" % column)
            self.assertEqual(screen.cell(22, column).text_bg, scheme["body"][1], "body, row 22")

    def test_prompt_on_row_12_in_the_start_colours(self):
        terminal = self.start()
        screen = terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
        self.assertEqual(screen.find(DISPLAY_MODE_PROMPT), (12, 1))
        for column in (1, 10, 24):
            self.assertEqual(colours(screen.cell(12, column)), (7, 0))
        for row, column in [(1, 1), (12, 80), (25, 80)]:
            self.assertEqual(screen.cell(row, column).text_bg, 0)
        self.assertFalse(screen.cursor_visible)
        self.assertFalse(terminal.alternate_screen_on())
        self.assertEqual(terminal.bells(), 0)

    def test_wrong_keys_beep_once_each_and_show_the_hint(self):
        terminal = self.start()
        terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
        terminal.send_text("x")
        screen = terminal.wait_for_text("Press Y for COLOR", row=12)
        self.assertEqual(screen.find("Press Y for COLOR"), (12, 40))
        self.assertEqual(screen.find("or N for MONOCHROME"), (13, 40))
        self.assertEqual(screen.find(DISPLAY_MODE_PROMPT), (12, 1))
        self.assertEqual(colours(screen.cell(13, 40)), (7, 0))
        terminal.wait_for_bells(1)
        terminal.settle()
        self.assertEqual(terminal.bells(), 1)
        # A function key, Enter and a digit are wrong keys too; Ctrl-S is a key, not flow
        # control, so the screen goes on updating.
        for count, key in enumerate(["F1", "Enter", "7", "C-s"], start=2):
            terminal.send_keys(key)
            terminal.wait_for_bells(count)
        terminal.settle()
        self.assertEqual(terminal.bells(), 5)
        terminal.send_text("y")
        terminal.wait_for_text(PRESS_ANY_KEY)

    def test_answers_choose_the_scheme(self):
        for key, scheme in [("y", COLOUR), ("Y", COLOUR), ("n", MONOCHROME), ("N", MONOCHROME)]:
            with self.subTest(key=key):
                terminal = self.start()
                terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
                terminal.send_text(key)
                self.assert_scheme(terminal, scheme)
                self.assertEqual(terminal.bells(), 0)
                terminal.close()

    def test_switches_skip_the_prompt(self):
        cases = [(["/C"], COLOUR), (["/c"], COLOUR), (["/M"], MONOCHROME), (["/m"], MONOCHROME),
                 (["x/cy"], COLOUR), (["/M", "/C"], COLOUR), (["/c/m"], MONOCHROME)]
        for args, scheme in cases:
            with self.subTest(args=args):
                terminal = self.start(*args)
                screen = terminal.wait_for_text(PRESS_ANY_KEY)
                self.assertIsNone(screen.find("Do You Want Color"), screen.dump())
                self.assert_scheme(terminal, scheme)
                terminal.close()

    def test_eight_colour_terminal_shows_bright_white_as_bold(self):
        # xterm has 8 colours: colour 15 does not exist there and would come out black.
        terminal = self.start("/c", term="xterm")
        screen = terminal.press_keys_until(lambda s: s.text(2) == RULE, "a framed screen")
        title = screen.cell(*screen.find("MIRELTHA"))
        self.assertEqual((title.text_fg, title.text_bg, title.bold), (7, 4, True))
        rule = screen.cell(2, 1)
        self.assertEqual((rule.text_fg, rule.text_bg, rule.bold), (7, 0, True))
        row = screen.text(3)
        body = screen.cell(3, len(row) - len(row.lstrip()) + 1)
        self.assertEqual((body.text_fg, body.text_bg, body.bold), (7, 1, True))


if __name__ == "__main__":
    harness.run_tests()
