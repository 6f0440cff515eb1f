"""A blinking foreground reaches the terminal as the blink attribute: the causality category on
the last summary page is written in colour 31, bright white blinking on black."""

import unittest

import harness
from harness import PRESS_ANY_KEY, REPLY_PROMPT, Terminal

VERDICT = "as a result of a drug is "


def answer(screen):
    """Don't Know where the question offers it, No elsewhere."""
    return "d" if screen.find("D = Don't Know") else "n"


class BlinkTest(unittest.TestCase):
    def test_category_blinks_and_nothing_else_does(self):
        with Terminal(harness.binary(), args=["/c"]) as terminal:
            screen = terminal.skip_to_first_question()
            for _ in range(60):
                if screen.find(PRESS_ANY_KEY):
                    break
                before = screen.dump()
                terminal.send_text(answer(screen))
                terminal.send_keys("Enter")
                screen = terminal.wait_for_screen(
                    lambda s: s.dump() != before and (s.find(REPLY_PROMPT) or s.find(PRESS_ANY_KEY)),
                    "the next question or the summary")
            screen = terminal.press_keys_until(lambda s: s.find(VERDICT) is not None,
                                               "the page with the category")
            row, column = screen.find(VERDICT)
            start = column + len(VERDICT)
            word = screen.text(row, start).rstrip()
            self.assertIn(word, ["DEFINITE", "PROBABLE", "POSSIBLE", "UNLIKELY"])
            for offset in range(len(word)):
                cell = screen.cell(row, start + offset)
                self.assertEqual((cell.blink, cell.text_fg, cell.text_bg), (True, 15, 0), offset)
            blinking = [(r, c) for r in range(1, 26) for c in range(1, 81)
                        if screen.cell(r, c).blink and screen.cell(r, c).char != " "]
            self.assertEqual(len(blinking), len(word), blinking)


if __name__ == "__main__":
    harness.run_tests()
