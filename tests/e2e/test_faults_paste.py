"""Pastes into a reply: ten thousand characters keep the first 255, beep for the rest and
leave the program answering; escape sequences and broken UTF-8 become keys, glyphs or beeps
and never reach the terminal as control sequences."""

import unittest

import harness
from harness import REPLY_PROMPT, Terminal

# Sequences that would act on the terminal if the program echoed them: clear the screen, set
# the window title, query the cursor (the answer would come back as input), switch to the
# alternate screen, reset the terminal, a device control string, colours, a bracketed paste.
HOSTILE = [
    b"\x1b[2J",
    b"\x1b]0;hijacked\x07",
    b"\x1b]2;hijacked\x1b\\",
    b"\x1b[6n",
    b"\x1b[?1049h",
    b"\x1bc",
    b"\x1bP$q\x1b\\",
    b"\x1b[31;1m",
    b"\x1b[200~pasted\x1b[201~",
]
BROKEN_UTF8 = [b"\xff", b"\xfe", b"\xc3(", b"\xe2\x94", b"\xed\xa0\x80", b"\xc0\xaf", b"\x80"]


class PasteFaultsTest(unittest.TestCase):
    def start(self):
        terminal = Terminal(harness.binary(), args=["/c"])
        self.addCleanup(terminal.close)
        terminal.skip_to_first_question()
        return terminal

    def test_ten_thousand_characters_keep_255_and_the_program_answers(self):
        terminal = self.start()
        bells = terminal.bells()
        terminal.send_text("x" * 10000)
        # 255 characters from column 12 of row 10: 69, 80, 80 and 26 on rows 10 to 13.
        screen = terminal.wait_for_screen(
            lambda s: s.text(13, 1, 27) == "x" * 26 + " ", "the reply's last row", timeout=30)
        terminal.settle(1.0)
        screen = terminal.screen()
        self.assertEqual(screen.text(10), REPLY_PROMPT + "x" * 69)
        self.assertEqual(screen.text(11), "x" * 80)
        self.assertEqual(screen.text(12), "x" * 80)
        self.assertEqual(screen.line(13), "x" * 26)
        rung = terminal.bells() - bells
        self.assertGreater(rung, 0)
        self.assertLessEqual(rung, 10000 - 255)
        terminal.send_keys("Escape")
        terminal.send_text("n")
        terminal.send_keys("Enter")
        terminal.wait_for_text("Question # 3", row=1)

    def test_escape_sequences_and_broken_utf8_never_act_on_the_terminal(self):
        for name, payload in [("escape sequences", b"".join(HOSTILE)),
                              ("broken UTF-8", b"".join(BROKEN_UTF8))]:
            with self.subTest(name):
                terminal = self.start()
                title = terminal.pane_info("#{pane_title}")
                before = terminal.screen()
                start = len(terminal.raw_output())
                terminal.send_bytes(payload)
                terminal.send_text("!")  # a plain key after it: the paste has been read
                screen = terminal.wait_for_screen(lambda s: "!" in s.text(10), "the paste")
                terminal.settle()
                screen = terminal.screen()
                written = terminal.raw_output()[start:]
                for sequence in [b"\x1b]", b"\x1bP", b"\x1bc", b"\x1b[6n", b"\x1b[?1049",
                                 b"\x1b[2J", b"\x1b[200~"]:
                    self.assertNotIn(sequence, written)
                self.assertEqual(terminal.pane_info("#{pane_title}"), title)
                self.assertFalse(terminal.alternate_screen_on())
                # Only the reply row changed, and it shows printable glyphs only.
                for row in range(1, 26):
                    if row != 10:
                        self.assertEqual(screen.rows[row - 1], before.rows[row - 1],
                                         "row %d\n%s" % (row, screen.dump()))
                reply = screen.text(10)[len(REPLY_PROMPT):]
                self.assertTrue(all(c.isprintable() for c in reply), repr(reply))
                self.assertEqual(screen.cursor_row, 10)
                self.assertTrue(screen.cursor_visible)
                # The program still answers.
                terminal.send_keys("Escape")
                terminal.send_text("y")
                terminal.send_keys("Enter")
                terminal.wait_for_text("Question # 2", row=1)
                terminal.close()


if __name__ == "__main__":
    harness.run_tests()
