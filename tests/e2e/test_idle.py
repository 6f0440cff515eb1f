"""Waiting for a key costs no CPU: the program blocks until a key or a signal arrives."""

import os
import signal
import time
import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, REPLY_PROMPT, Terminal

IDLE_SECONDS = 3.0
ALLOWED_TICKS = 2  # clock ticks of user plus system time; 100 a second on Linux


class IdleTest(unittest.TestCase):
    def assert_idle(self, terminal):
        terminal.settle(0.3)  # let the last redraw finish
        before = terminal.cpu_ticks()
        time.sleep(IDLE_SECONDS)
        spent = terminal.cpu_ticks() - before
        self.assertLessEqual(spent, ALLOWED_TICKS, "%d ticks in %.0f s" % (spent, IDLE_SECONDS))

    def test_key_wait_and_reply_wait_use_no_cpu(self):
        with Terminal(harness.binary()) as terminal:
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            self.assert_idle(terminal)
            terminal.send_text("n")
            terminal.skip_to_first_question()
            # A lone Esc leaves a partial sequence to time out; after that the wait blocks again.
            terminal.send_text("y")
            terminal.send_keys("Escape")
            terminal.wait_for_screen(lambda s: s.find(REPLY_PROMPT + "y") is None, "the erase")
            self.assert_idle(terminal)

    def test_a_burst_of_signals_leaves_the_wait_blocking(self):
        # Each signal makes the key wait's read return at once until it is handled; a wait left
        # like that would spin, and a key typed after the burst would find nobody listening.
        with Terminal(harness.binary()) as terminal:
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            terminal.send_text("n")
            terminal.skip_to_first_question()
            for _ in range(200):
                os.kill(terminal.pid(), signal.SIGWINCH)
                os.kill(terminal.pid(), signal.SIGCONT)
            self.assert_idle(terminal)
            terminal.send_text("y")
            terminal.wait_for_text(REPLY_PROMPT + "y")


if __name__ == "__main__":
    harness.run_tests()
