"""Outside a UTF-8 locale the terminal gets ASCII only: line drawing through its alternate
character set, never bytes of another encoding."""

import unittest

import harness
from harness import REPLY_PROMPT, RULE, Terminal


class LocaleTest(unittest.TestCase):
    def test_line_drawing_through_the_alternate_character_set(self):
        with Terminal(harness.binary(), args=["/c"], lang="C", lc_all="C") as terminal:
            screen = terminal.press_keys_until(lambda s: s.find("Kramer") is not None,
                                               "the introduction")
            self.assertEqual(screen.text(2), RULE)
            row, column = screen.find("Kramer")
            self.assertEqual(screen.text(row - 1, column - 2, column - 1), "\u250c\u2500")
            self.assertEqual(screen.text(row, column - 2, column - 1), "\u2502 ")
            self.assertEqual(screen.text(row + 1, column - 2, column - 1), "\u2514\u2500")
            output = terminal.raw_output()
            # The alternate set is switched in (shift out, or a designation as G0).
            self.assertTrue(b"\x0e" in output or b"\x1b(0" in output)
            self.assertEqual([b for b in output if b >= 0x80], [])

    def test_typed_bytes_outside_ascii_are_refused(self):
        with Terminal(harness.binary(), args=["/m"], lang="C", lc_all="C") as terminal:
            screen = terminal.skip_to_first_question()
            row, column = screen.find(REPLY_PROMPT)
            terminal.send_text("\u00e9")  # two bytes the C locale cannot read
            terminal.wait_for_bells(2)
            terminal.send_text("y")
            terminal.wait_for_text(REPLY_PROMPT + "y", row=row)
            terminal.settle()
            self.assertEqual(terminal.bells(), 2)


if __name__ == "__main__":
    harness.run_tests()
