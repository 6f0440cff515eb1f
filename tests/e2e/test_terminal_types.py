"""Terminal types whose entries give no size (the Linux console, PuTTY): the size comes from
the terminal itself, never from LINES and COLUMNS, so they start like any other."""

import unittest

import harness
from harness import DISPLAY_MODE_PROMPT, PRESS_ANY_KEY, Terminal


class TerminalTypesTest(unittest.TestCase):
    def test_types_without_a_size_in_their_entry_reach_the_splash(self):
        # linux comes with ncurses-base, putty-256color with ncurses-term.
        for term, lang in [("linux", "C"), ("linux", "C.UTF-8"), ("putty-256color", "C.UTF-8")]:
            with self.subTest(term=term, lang=lang):
                with Terminal(harness.binary(), term=term, lang=lang,
                              env={"LINES": "10", "COLUMNS": "30"}) as terminal:
                    terminal.wait_for_text(DISPLAY_MODE_PROMPT, row=12)
                    terminal.send_text("y")
                    screen = terminal.wait_for_text(PRESS_ANY_KEY)
                    self.assertIsNotNone(screen.find("Version 1.21"), screen.dump())
                    self.assertIsNone(screen.find("small"))
                    self.assertEqual(terminal.stderr(), "")


if __name__ == "__main__":
    harness.run_tests()
