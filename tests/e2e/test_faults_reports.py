"""What a terminal sends of its own arriving while a reply is typed: a colour reply, mouse
reports, cursor position and status reports, focus and paste markers. None of them is a key:
the reply stays "y", nothing beeps, and Enter answers question 1 with Y."""

import time
import unittest

import harness
from harness import REPLY_PROMPT, Terminal

REPORTS = [
    ("an OSC colour reply", [b"\x1b]11;rgb:0000/0000/0000\x1b\\"]),
    ("an OSC colour reply in two writes", [b"\x1b]11;rgb:0000/", b"0000/0000\x1b\\"]),
    ("X10 and SGR mouse reports", [b"\x1b[M #!\x1b[M#$!\x1b[<0;10;5M\x1b[<0;10;5m"]),
    ("cursor position and status reports", [b"\x1b[12;40R\x1b[0n"]),
    ("focus and bracketed paste markers", [b"\x1b[I\x1b[O\x1b[200~\x1b[201~"]),
]


class ReportFaultsTest(unittest.TestCase):
    def test_reports_typed_into_a_reply_are_no_keys(self):
        for name, writes in REPORTS:
            with self.subTest(name):
                with Terminal(harness.binary(), args=["/c"]) as terminal:
                    terminal.skip_to_first_question()
                    terminal.send_text("y")
                    terminal.wait_for_text(REPLY_PROMPT + "y")
                    for i, data in enumerate(writes):
                        if i:
                            time.sleep(0.01)  # well within the escape delay
                        terminal.send_bytes(data)
                    terminal.settle()
                    screen = terminal.screen()
                    self.assertEqual(screen.line(10), REPLY_PROMPT + "y", screen.dump())
                    self.assertEqual(screen.cursor_column, len(REPLY_PROMPT) + 2)
                    terminal.send_keys("Enter")
                    terminal.wait_for_text("Question # 2", row=1)
                    self.assertEqual(terminal.bells(), 0)


if __name__ == "__main__":
    harness.run_tests()
