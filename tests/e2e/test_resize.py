"""Terminal sizes: the screen sits at the top left of a larger terminal; a smaller one gets a
notice, keys typed meanwhile are not taken, and the screen comes back when there is room."""

import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, PRESS_ANY_KEY, Terminal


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
