"""A whole run in a real terminal, as a user meets it: the display-mode prompt, the splash screen
and the introduction, an evaluation that ends "DEFINITE", both summary pages, the closing
screen and the exit, with the screen, cursor and tty modes the program leaves behind."""

import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, PRESS_ANY_KEY, REPLY_PROMPT, RULE, Terminal

# Axis scores 1, 2, 1, 1, 1, 1: the highest total, 7.
HIGHEST_TOTAL = [(1, "Y"), (2, "Y"), (5, "N"), (9, "N"), (12, "N"), (14, "N"), (15, "N"),
                 (16, "N"), (17, "Y"), (18, "Y"), (19, "N"), (20, "Y"), (24, "Y"), (47, "Y"),
                 (50, "N"), (51, "Y"), (52, "N")]

# Text-mode colours as the harness reports them.
BRIGHT_WHITE, BLUE, RED, BLACK = 15, 1, 4, 0


class FullRunTest(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal(harness.binary())
        self.addCleanup(self.terminal.close)

    def assert_colours(self, screen, row, first, last, fg, bg):
        # A blank shows its background only: its foreground is no part of the screen.
        for column in range(first, last + 1):
            cell = screen.cell(row, column)
            shown = (cell.text_fg if cell.char != " " else fg, cell.text_bg)
            self.assertEqual(shown, (fg, bg),
                             "row %d column %d\n%s" % (row, column, screen.dump()))

    def next_screen(self, key, predicate, what):
        before = self.terminal.screen().dump()
        self.terminal.send_text(key)
        return self.terminal.wait_for_screen(lambda s: s.dump() != before and predicate(s), what)

    def check_splash(self, screen):
        self.assertEqual(screen.text(5, 1, 1) + screen.text(5, 79, 79), "\u2554\u2557")
        self.assertEqual(screen.text(16, 1, 1) + screen.text(16, 79, 79), "\u255a\u255d")
        self.assertEqual(screen.text(11, 36, 43), "MIRELTHA")
        self.assertEqual(screen.text(12, 34, 45), "Version 1.21")
        for row in range(5, 17):
            self.assert_colours(screen, row, 1, 79, BRIGHT_WHITE, BLUE)
            self.assertNotEqual(screen.cell(row, 80).text_bg, BLUE)
        for row in list(range(1, 5)) + list(range(17, 23)):
            self.assertEqual(screen.line(row), "", "row %d" % row)
        self.assertEqual(screen.text(23, 28, 52), PRESS_ANY_KEY)
        self.assert_colours(screen, 23, 28, 52, BRIGHT_WHITE, RED)
        self.assert_colours(screen, 23, 1, 27, BRIGHT_WHITE, BLACK)

    def check_introduction(self, screen):
        self.assertEqual(screen.text(1, 36, 43), "MIRELTHA")
        self.assert_colours(screen, 1, 1, 80, BRIGHT_WHITE, RED)
        self.assertEqual(screen.text(2), RULE)
        self.assertEqual(screen.text(3, 5).rstrip(),
                         "This program presents an algorithm for evaluating the probability of")
        self.assertEqual(screen.line(5), "an adverse reaction (also referred to as an "
                         "\"observed clinical manifestation\"")
        self.assertEqual(screen.text(11, 21, 21) + screen.text(11, 61, 61), "\u250c\u2510")
        self.assertEqual(screen.text(12, 23, 59), "Kramer, et al. JAMA 1979; 242:623-32.")
        self.assertEqual(screen.text(13, 21, 21) + screen.text(13, 61, 61), "\u2514\u2518")
        self.assertEqual(screen.line(17), "explanation of the algorithm.")
        self.assert_colours(screen, 12, 1, 80, BRIGHT_WHITE, BLUE)
        self.assertEqual(screen.text(23, 28, 52), PRESS_ANY_KEY)
        self.assert_colours(screen, 23, 28, 52, BRIGHT_WHITE, RED)
        self.assert_colours(screen, 23, 1, 27, BRIGHT_WHITE, BLUE)

    def answer_questions(self, answers):
        for number, letter in answers:
            header = "Question # %d " % number
            screen = self.terminal.wait_for_screen(
                lambda s: s.text(1, 67, 80).startswith(header) and s.find(REPLY_PROMPT),
                "question %d" % number)
            self.assertTrue(screen.cursor_visible, "question %d" % number)
            self.terminal.send_text(letter)
            self.terminal.send_keys("Enter")
        return self.terminal.wait_for_screen(lambda s: s.find("SUMMARY AND EVALUATION"),
                                             "the first summary page")

    def test_highest_total_from_display_mode_to_exit(self):
        terminal = self.terminal
        terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
        splash = self.next_screen("y", lambda s: s.find("Version 1.21"), "the splash screen")
        self.check_splash(splash)
        self.assertFalse(splash.cursor_visible)
        intro = self.next_screen("x", lambda s: s.find("Kramer, et al."), "the introduction")
        self.check_introduction(intro)
        self.next_screen("x", lambda s: s.find(REPLY_PROMPT), "question 1")

        page1 = self.answer_questions(HIGHEST_TOTAL)
        self.assertEqual(page1.text(3, 29, 50), "SUMMARY AND EVALUATION")
        self.assertEqual(page1.line(6), "AXIS I - Previous General Experience With the Drug")
        self.assertEqual(page1.line(11), "AXIS II - Alternative Etiologic Agents")
        self.assertEqual(page1.line(13), "There is no good alternative candidate to explain this")
        self.assertEqual(page1.line(16), "AXIS III - Timing of Events")
        self.assertEqual(page1.text(23, 28, 52), PRESS_ANY_KEY)
        self.assert_colours(page1, 23, 28, 52, BRIGHT_WHITE, RED)

        page2 = self.next_screen("x", lambda s: s.find("as a result of a drug is "),
                                 "the second summary page")
        self.assertEqual(page2.line(3), "AXIS IV - Drug Levels and Evidence of Overdose")
        self.assertEqual(page2.text(11, 5).rstrip(), "dechallenge OR")
        self.assertEqual(page2.line(15), "AXIS VI - Rechallenge")
        self.assertEqual(page2.text(22, 1, 33), "as a result of a drug is DEFINITE")
        self.assert_colours(page2, 22, 1, 25, BRIGHT_WHITE, BLUE)
        for column in range(26, 34):
            cell = page2.cell(22, column)
            self.assertTrue(cell.blink, "column %d" % column)
            self.assertEqual((cell.text_fg, cell.text_bg), (BRIGHT_WHITE, BLACK))
        self.assertFalse(any(page2.cell(row, column).blink for row in range(1, 26)
                             for column in range(1, 81) if (row, column) not in
                             [(22, c) for c in range(26, 34)]))
        self.assertEqual(page2.text(24, 28, 52), PRESS_ANY_KEY)

        closing = self.next_screen("x", lambda s: s.find("PRESS R TO RESTART"),
                                   "the closing screen")
        self.assertEqual(closing.text(24, 11, 68),
                         "PRESS R TO RESTART PROGRAM OR ANY OTHER KEY TO EXIT TO DOS")
        self.assert_colours(closing, 24, 11, 68, BRIGHT_WHITE, RED)
        self.assertEqual(closing.text(16, 18, 18) + closing.text(16, 60, 60), "\u250c\u2510")
        self.assertEqual(closing.text(22, 18, 18) + closing.text(22, 60, 60), "\u2514\u2518")
        self.assertEqual(closing.line(13), "Remember, it is YOUR RESPONSIBILITY to manage drug "
                         "therapy appropriately.")

        terminal.send_keys("Enter")
        self.assertEqual(terminal.wait_exit(), 0, terminal.stderr())
        self.assertEqual(terminal.stty_after(), terminal.stty_before())
        self.assertFalse(terminal.alternate_screen_on())
        final = terminal.screen()
        self.assertEqual(final.text(1, 36, 43), "MIRELTHA")
        self.assertEqual(final.text(2), RULE)
        for row in range(3, 26):
            self.assertEqual(final.line(row), "", "row %d\n%s" % (row, final.dump()))
            self.assertEqual(final.cell(row, 1).text_bg, BLACK)
        self.assertEqual((final.cursor_row, final.cursor_column), (3, 1))
        self.assertTrue(final.cursor_visible)


if __name__ == "__main__":
    harness.run_tests()
