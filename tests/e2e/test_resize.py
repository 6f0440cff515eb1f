"""Terminal sizes: the screen sits at the top left of a larger terminal; a smaller one gets a
notice, keys typed meanwhile are not taken but Ctrl-C quits, and the screen comes back when
there is room. An xterm that starts too small is asked to grow, and to shrink back at the end
if it did."""

import signal
import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, PRESS_ANY_KEY, REPLY_PROMPT, Terminal

NOTICE = ["Window too small: needs 80x25, now 80x24",
          "Make the window 80x25 or larger, or press Ctrl-C to quit."]


class ResizeTest(unittest.TestCase):
    def test_larger_terminal_leaves_the_rest_blank(self):
        with Terminal(harness.binary(), width=100, height=30) as terminal:
            screen = terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            self.assertEqual(screen.find(DISPLAY_MODE_PROMPT), (12, 1))
            for row in range(1, 31):
                self.assertEqual(screen.text(row, 81), " " * 20)
            for row in (26, 30):
                self.assertEqual(screen.line(row), "")

    def test_size_comes_from_the_terminal_not_the_environment(self):
        with Terminal(harness.binary(), env={"LINES": "10", "COLUMNS": "30"}) as terminal:
            screen = terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            self.assertIsNone(screen.find("small"))

    def test_small_terminal_shows_a_notice_and_ignores_keys_until_it_grows(self):
        with Terminal(harness.binary()) as terminal:
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            terminal.resize(60, 20)
            screen = terminal.wait_for_text("needs 80x25, now 60x20", row=1)
            self.assertIsNone(screen.find("Do You Want"))
            terminal.send_text("y")  # unseen: no answer
            terminal.resize(70, 24)
            terminal.wait_for_text("needs 80x25, now 70x24", row=1)
            terminal.send_text("q")  # would beep at the prompt if it were taken
            terminal.settle()
            terminal.resize(80, 25)
            screen = terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            self.assertIsNone(screen.find("needs 80x25"))
            self.assertIsNone(screen.find("Press Y for COLOR"))
            terminal.settle()
            self.assertEqual(terminal.bells(), 0)
            terminal.send_text("y")
            terminal.wait_for_text(PRESS_ANY_KEY)

    def test_too_small_from_the_start(self):
        with Terminal(harness.binary(), width=30, height=10) as terminal:
            terminal.wait_for_text("Need 80x25")
            screen = terminal.wait_for_text("Now 30x10")
            self.assertEqual(screen.line(1), "Too small")
            terminal.resize(80, 25)
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)

    def test_interrupt_keys_at_the_notice_quit_at_once(self):
        # Ctrl-C and Ctrl-\ (the break key) end the program with the break status, without
        # the break text or another key, both in a window too small from the start and in one
        # made too small while a reply was typed.
        def from_the_start(terminal):
            pass

        def shrunk_in_a_reply(terminal):
            terminal.stty_before()  # taken at 80x24, the size the pane ends in
            terminal.resize(80, 25)
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            terminal.send_text("y")
            terminal.skip_to_first_question()
            terminal.send_text("ab")
            terminal.wait_for_text(REPLY_PROMPT + "ab")
            terminal.resize(80, 24)

        for key in [b"\x03", b"\x1c"]:
            for name, reach in [("from the start", from_the_start),
                                ("shrunk in a reply", shrunk_in_a_reply)]:
                with self.subTest(key=key, place=name):
                    with Terminal(harness.binary(), width=80, height=24) as terminal:
                        reach(terminal)
                        screen = terminal.wait_for_text(NOTICE[1], row=2)
                        self.assertEqual([screen.line(1), screen.line(2)], NOTICE)
                        terminal.send_text("q")  # no answer, and no way out
                        terminal.send_bytes(key)
                        self.assertEqual(terminal.wait_exit(), 3)
                        self.assertEqual(terminal.stty_after(), terminal.stty_before())
                        self.assertEqual(terminal.stderr(), "")
                        screen = terminal.screen()
                        self.assertIsNone(screen.find("*Break*"))
                        self.assertTrue(screen.cursor_visible)
                        self.assertEqual((screen.cursor_row, screen.cursor_column), (3, 1))

    def test_an_xterm_too_small_at_start_is_asked_to_grow(self):
        # tmux takes no such request, so only the bytes sent show it.
        cases = [
            ("xterm-256color", 80, 24, b"\x1b[8;25;80t"),
            ("xterm", 100, 20, b"\x1b[8;25;100t"),
            ("xterm-256color", 79, 30, b"\x1b[8;30;80t"),
            ("xterm-256color", 80, 25, None),  # large enough
            ("tmux-256color", 80, 24, None),  # not an xterm
        ]
        for term, width, height, request in cases:
            with self.subTest(term=term, size=(width, height)):
                with Terminal(harness.binary(), term=term, width=width, height=height) as terminal:
                    # The request would go before the first screen; once that is out, so is it.
                    terminal.wait_until(
                        lambda: any(text in terminal.raw_output() for text in (b"small", b"Color")),
                        "the first screen")
                    if request is None:
                        self.assertNotIn(b"\x1b[8;", terminal.raw_output())
                    else:
                        self.assertEqual(terminal.raw_output().count(request), 1)

    def test_the_window_shrinks_back_at_the_end_only_from_the_size_asked_for(self):
        shrink = b"\x1b[8;24;80t"
        for size, shrinks in [((80, 25), True), ((90, 30), False), (None, False)]:
            with self.subTest(size=size):
                with Terminal(harness.binary(), term="xterm-256color", width=80,
                              height=24) as terminal:
                    terminal.wait_for_text(NOTICE[0], row=1)
                    if size:  # as the terminal would have done, or as the user did
                        terminal.resize(*size)
                        terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
                    terminal.kill(signal.SIGTERM)
                    self.assertEqual(terminal.wait_exit(), 128 + signal.SIGTERM)
                    output = terminal.raw_output()
                    if shrinks:
                        self.assertTrue(output.endswith(shrink), output[-40:])
                    else:
                        self.assertNotIn(shrink, output)

    def test_resize_repaints_the_whole_screen(self):
        with Terminal(harness.binary(), args=["/m"]) as terminal:
            before = terminal.wait_for_text(PRESS_ANY_KEY)
            terminal.resize(90, 30)
            terminal.tmux("send-keys", "-t", terminal.target, "-R")  # forget what the pane shows
            terminal.tmux("clear-history", "-t", terminal.target)
            terminal.resize(80, 25)
            screen = terminal.wait_for_text(PRESS_ANY_KEY)
            self.assertEqual(screen.dump(), before.dump())


if __name__ == "__main__":
    harness.run_tests()
