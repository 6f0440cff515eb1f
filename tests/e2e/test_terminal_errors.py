"""A terminal the program cannot drive: one line on standard error, status 2, and nothing
written to the terminal."""

import unittest

import harness
from harness import Terminal


class TerminalErrorsTest(unittest.TestCase):
    def test_refuses_terminals_it_cannot_drive(self):
        cases = [
            ("TERM unset", {"term": None}, "TERM is not set"),
            ("TERM empty", {"term": ""}, "TERM is not set"),
            ("a terminal without cursor addressing", {"term": "dumb"}, "cannot move the cursor"),
            ("an unknown terminal type", {"term": "no-such-terminal-type"},
             "unknown terminal type"),
            ("standard input not a terminal", {"stdin": "/dev/null"}, "must be a terminal"),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                with Terminal(harness.binary(), **options) as terminal:
                    self.assertEqual(terminal.wait_exit(), 2)
                    lines = terminal.stderr().splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(message, lines[0])
                    self.assertTrue(lines[0].startswith("mireltha: "), lines[0])
                    self.assertEqual(terminal.raw_output(), b"")
                    self.assertEqual(terminal.stty_after(), terminal.stty_before())


if __name__ == "__main__":
    harness.run_tests()
