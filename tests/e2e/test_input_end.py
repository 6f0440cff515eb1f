"""The terminal going away: end of input and hang-up end the program promptly, never a spin
and never a hang on writes that fail."""

import fcntl
import os
import pty
import select
import struct
import subprocess
import termios
import time
import unittest

import harness
from harness import alive, DISPLAY_MODE_PROMPT, Terminal


class InputEndTest(unittest.TestCase):
    def test_end_of_input_restores_and_exits_with_status_1(self):
        # A pty that is not the program's controlling terminal: closing its master ends the
        # input (reads fail) without any hang-up signal.
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        program = subprocess.Popen([harness.binary()], stdin=slave, stdout=slave,
                                   stderr=subprocess.PIPE, env=env)
        os.close(slave)
        try:
            output = b""
            deadline = time.monotonic() + harness.DEFAULT_TIMEOUT
            while b"Do You Want Color?" not in output:
                self.assertLess(time.monotonic(), deadline, output)
                ready, _, _ = select.select([master], [], [], 0.1)
                if ready:
                    output += os.read(master, 65536)
            os.close(master)
            master = -1
            status = program.wait(timeout=harness.DEFAULT_TIMEOUT)
            stderr = program.stderr.read().decode()
        finally:
            if master >= 0:
                os.close(master)
            if program.poll() is None:
                program.kill()
                program.wait()
        self.assertEqual(status, 1)
        lines = stderr.splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("mireltha: "), lines[0])

    def test_closing_the_terminal_ends_the_program(self):
        with Terminal(harness.binary()) as terminal:
            terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
            pid = terminal.pid()
            terminal.tmux("kill-pane", "-t", terminal.target)
            terminal.wait_until(lambda: not alive(pid), "the program to end after the hang-up")


if __name__ == "__main__":
    harness.run_tests()
