"""Keys as the terminal sends them reach the reply line: cursor and editing keys through
terminfo and the common sequences, a sequence split in two, a lone Esc, a key typed with Alt,
UTF-8 text."""

import signal
import time
import unittest

import harness
from harness import PRESS_ANY_KEY, REPLY_PROMPT, Terminal


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.terminal = Terminal(harness.binary(), args=["/c"])
        self.addCleanup(self.terminal.close)
        screen = self.terminal.skip_to_first_question()
        self.row, column = screen.find(REPLY_PROMPT)
        self.start_column = column + len(REPLY_PROMPT)

    def reply(self):
        return self.terminal.screen().text(self.row, self.start_column).rstrip()

    def expect(self, text, cursor_index=None):
        """The reply line reads text with the cursor after cursor_index characters."""
        index = len(text) if cursor_index is None else cursor_index
        want = (text, self.start_column + index)
        self.terminal.wait_until(
            lambda: (self.reply(), self.terminal.screen().cursor_column) == want,
            "reply %r with the cursor at column %d" % want)

    def test_editing_keys(self):
        t = self.terminal
        t.send_text("abc")
        self.expect("abc")
        t.send_keys("Home")
        t.send_text("x")
        self.expect("xbc", 1)
        t.send_keys("End")
        t.send_text("d")
        self.expect("xbcd")
        t.send_keys("Left", "Left", "Delete")
        self.expect("xbd", 2)
        t.send_keys("Insert")
        t.send_text("z")
        self.expect("xbzd", 3)
        t.send_keys("BSpace")
        self.expect("xbd", 2)
        t.send_keys("C-Left")
        self.expect("xbd", 0)
        t.send_text(" ")  # insert mode is still on
        self.expect(" xbd", 1)
        t.send_keys("Home", "C-Right")
        self.expect(" xbd", 1)
        t.send_keys("C-End")
        self.expect("", 1)  # only the leading blank is left
        self.assertEqual(t.bells(), 0)
        t.send_keys("Up")  # no use on a reply line: a beep
        t.wait_for_bells(1)

    def test_a_sequence_in_two_pieces_is_one_key_and_esc_alone_erases(self):
        t = self.terminal
        t.send_text("ab")
        self.expect("ab")
        # Left in two writes, as a slow link splits it; well within the escape delay even on a
        # loaded machine, and still read as two pieces.
        t.send_bytes(b"\x1b")
        time.sleep(0.01)
        t.send_bytes(b"[D")
        self.expect("ab", 1)
        t.send_keys("Escape")
        self.expect("", 0)
        self.assertEqual(t.bells(), 0)

    def test_alt_and_a_letter_is_one_key_that_beeps_and_keeps_the_reply(self):
        t = self.terminal
        t.send_text("ab")
        self.expect("ab")
        t.send_keys("M-y")  # Esc and y in one write
        t.wait_for_bells(1)
        self.expect("ab")
        t.send_keys("Enter")  # "AB" is no answer: a beep and question 1 again
        t.wait_for_bells(2)
        self.expect("")
        self.assertTrue(t.screen().line(1).endswith("Question # 1"))
        t.settle()
        self.assertEqual(t.bells(), 2)

    def test_utf8_text_by_its_code_page_glyphs(self):
        t = self.terminal
        t.send_text("\u00e9\u00fc")
        self.expect("\u00e9\u00fc")
        t.send_text("\u20ac")  # no euro sign in the code page: refused with a beep
        t.wait_for_bells(1)
        t.send_bytes(b"\xff")  # not UTF-8 at all: the same
        t.wait_for_bells(2)
        t.send_text("y")
        self.expect("\u00e9\u00fcy")
        t.settle()
        self.assertEqual(t.bells(), 2)

    def test_a_typed_letter_sends_only_what_changed(self):
        t = self.terminal
        t.settle()
        before = len(t.raw_output())
        t.send_text("y")
        self.expect("y")
        t.settle()
        sent = t.raw_output()[before:]
        # The echo and a cursor move, not a repaint of the 2000 cells.
        self.assertLess(len(sent), 40, sent)
        self.assertIn(b"y", sent)

    def test_enter_confirms_the_reply(self):
        t = self.terminal
        self.assertTrue(t.screen().line(1).endswith("Question # 1"))
        t.send_text("y")
        t.send_keys("Enter")
        t.wait_for_screen(lambda s: s.line(1).endswith("Question # 2"), "question 2")


class AltKeyAtAKeyWaitTest(unittest.TestCase):
    def test_alt_and_a_letter_ends_one_key_wait_only(self):
        with Terminal(harness.binary(), args=["/c"]) as terminal:
            terminal.wait_for_text("Version 1.21")
            terminal.send_keys("M-x")
            terminal.wait_for_text("Kramer")  # the introduction
            terminal.settle()
            screen = terminal.screen()
            self.assertIsNotNone(screen.find("Kramer"), screen.dump())
            self.assertIsNotNone(screen.find(PRESS_ANY_KEY))

    def test_the_terminals_alt_key_mode_is_left_alone(self):
        # Meta mode (smm) would make xterm send Alt and y as an accented letter (u with grave,
        # in the code page) instead of Esc and y, here and in the shell afterwards.
        with Terminal(harness.binary(), args=["/c"], term="xterm-256color") as terminal:
            terminal.wait_for_text("Version 1.21")
            terminal.kill(signal.SIGTERM)
            terminal.wait_exit()
            self.assertIn(b"Version 1.21", terminal.raw_output())
            self.assertNotIn(b"\x1b[?1034h", terminal.raw_output())


if __name__ == "__main__":
    harness.run_tests()
