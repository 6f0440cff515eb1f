"""The cursor of insert mode: Ins in a reply shows a second cursor where the terminal has one
(a cursor shape, else the very visible cursor), and the usual one comes back when insert mode
or the reply ends and on every way out. A terminal without a second cursor gets nothing.
tmux keeps no cursor shape to read back, so the bytes sent show it."""

import signal
import unittest

import harness
from harness import REPLY_PROMPT, Terminal

# What the terminal's entry gives to show the insert cursor and to put the usual one back.
SHAPE = (b"\x1b[6 q", b"\x1b[2 q")  # Ss with a steady bar, Se
VERY_VISIBLE_LINUX = (b"\x1b[?25h\x1b[?8c", b"\x1b[?25h\x1b[?0c")  # cvvis, cnorm


class InsertCursorTest(unittest.TestCase):
    def start(self, term):
        terminal = Terminal(harness.binary(), args=["/c"], term=term)
        self.addCleanup(terminal.close)
        terminal.skip_to_first_question()
        terminal.settle()
        return terminal

    def press_insert(self, terminal, expected):
        """Presses Ins and waits for the bytes it should send."""
        mark = len(terminal.raw_output())
        terminal.send_keys("Insert")
        terminal.wait_until(lambda: expected in terminal.raw_output()[mark:], repr(expected))

    def assert_usual_cursor_last(self, output, show, restore):
        self.assertIn(show, output)
        self.assertGreater(output.rfind(restore), output.rfind(show), output[-80:])

    def test_ins_switches_the_cursor_and_the_reply_ends_it(self):
        for term, (show, restore) in [("tmux-256color", SHAPE), ("xterm-256color", SHAPE),
                                      ("linux", VERY_VISIBLE_LINUX)]:
            with self.subTest(term=term):
                terminal = self.start(term)
                self.assertNotIn(show, terminal.raw_output())
                self.press_insert(terminal, show)
                self.press_insert(terminal, restore)
                self.press_insert(terminal, show)
                terminal.send_text("y")
                terminal.send_keys("Enter")
                # Question 2 has a reply of its own, which starts in overtype.
                terminal.wait_for_screen(lambda s: s.line(1).endswith("Question # 2"),
                                         "question 2")
                terminal.settle()
                self.assert_usual_cursor_last(terminal.raw_output(), show, restore)
                terminal.close()

    def test_a_terminal_without_a_second_cursor_gets_nothing(self):
        terminal = self.start("putty-256color")  # neither a cursor shape nor cvvis
        mark = len(terminal.raw_output())
        terminal.send_keys("Insert")
        terminal.settle()
        self.assertEqual(terminal.raw_output()[mark:], b"")
        terminal.send_text("a")
        terminal.send_keys("Home")
        terminal.send_text("b")  # insert mode is on all the same
        terminal.wait_for_text(REPLY_PROMPT + "ba")

    def test_every_way_out_puts_the_usual_cursor_back(self):
        def brk(terminal):
            terminal.send_bytes(b"\x03")
            terminal.wait_for_text("Hit any key to return to system")
            terminal.send_text("k")

        ways = [
            ("break", brk, 3),
            ("SIGTERM", lambda t: t.kill(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda t: t.kill(signal.SIGHUP), 128 + signal.SIGHUP),
            ("SIGQUIT, which kills", lambda t: t.kill(signal.SIGQUIT), 128 + signal.SIGQUIT),
        ]
        for name, leave, status in ways:
            with self.subTest(name):
                terminal = self.start("tmux-256color")
                self.press_insert(terminal, SHAPE[0])
                leave(terminal)
                self.assertEqual(terminal.wait_exit(), status)
                self.assertEqual(terminal.stty_after(), terminal.stty_before())
                self.assert_usual_cursor_last(terminal.raw_output(), *SHAPE)
                terminal.close()


if __name__ == "__main__":
    harness.run_tests()
