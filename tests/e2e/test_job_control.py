"""The program as a job of an interactive bash in tmux, as a user starts it: stopped from
outside or by SIGTSTP and brought back with fg, killed while stopped, left behind when its shell
dies. Back in the foreground the tty is raw again and the whole screen is repainted for the
window's size at that moment; in the background the program never touches the terminal."""

import os
import signal
import time
import unittest

import harness
from harness import REPLY_PROMPT, ShellTerminal

RAW = {"-icanon", "-echo", "-isig"}
NOTICE = "Window too small: needs 80x25, now 60x20"
# What readline writes around a command line: bracketed paste off and on.
READLINE_MODES = [b"\x1b[?2004l", b"\x1b[?2004h"]


def stop_from_outside(terminal, pid):
    os.kill(pid, signal.SIGSTOP)


def suspend_during_output(terminal, pid):
    """SIGTSTP while the program's output is held up: tmux stops reading the pane, and repaints
    (each resize signal asks for one) fill the pty until the program's output backs up."""
    server = terminal.server_pid()
    os.kill(server, signal.SIGSTOP)
    try:
        steady = 0
        last = terminal.bytes_written(pid)
        for _ in range(400):
            os.kill(pid, signal.SIGWINCH)
            time.sleep(0.05)
            written = terminal.bytes_written(pid)
            # A repaint is some 2,500 bytes; the signal handler's byte to its pipe is counted.
            steady = steady + 1 if written - last < 64 else 0
            last = written
            if steady == 4:
                break
        else:
            raise AssertionError("the program's output never backed up")
        os.kill(pid, signal.SIGTSTP)
        time.sleep(0.2)
    finally:
        os.kill(server, signal.SIGCONT)


def without_readline_modes(data):
    for sequence in READLINE_MODES:
        data = data.replace(sequence, b"")
    return data


class JobControlTest(unittest.TestCase):
    def start(self):
        """The program from the shell, at question 1 with "ab" typed."""
        terminal = ShellTerminal(harness.binary())
        self.addCleanup(terminal.close)
        pid = terminal.run_program("/c")
        terminal.skip_to_first_question()
        terminal.send_text("ab")
        screen = terminal.wait_for_text(REPLY_PROMPT + "ab")
        return terminal, pid, screen

    CASES = [
        ("SIGSTOP from outside", stop_from_outside, False),
        ("SIGSTOP, the window made too small while stopped", stop_from_outside, True),
        ("SIGTSTP during output, the window made too small while stopped",
         suspend_during_output, True),
    ]

    def test_stopped_then_fg_is_raw_and_repainted(self):
        for name, stop, shrink in self.CASES:
            with self.subTest(name):
                terminal, pid, before = self.start()
                stop(terminal, pid)
                terminal.wait_stopped(pid)
                terminal.wait_for_prompt()
                if shrink:
                    terminal.resize(60, 20)
                terminal.type_command("fg")
                terminal.wait_in_foreground(pid)
                terminal.wait_until(lambda: RAW <= terminal.tty_modes(), "raw modes again")
                if shrink:
                    terminal.wait_for_text(NOTICE)
                    terminal.resize(80, 25)
                # The whole screen as it was: the shell's lines ("Stopped", the prompt, "fg")
                # are gone.
                terminal.wait_for_screen(
                    lambda s: s.dump() == before.dump()
                    and (s.cursor_row, s.cursor_column) == (before.cursor_row,
                                                            before.cursor_column),
                    "the question screen as it was")
                # Ctrl-C is a key again, not a signal: it breaks the reply.
                terminal.send_bytes(b"\x03")
                terminal.wait_for_text(REPLY_PROMPT + "ab*Break*")
                terminal.close()

    def test_kill_of_a_stopped_job_ends_it_without_writing(self):
        terminal, pid, _ = self.start()
        os.kill(pid, signal.SIGSTOP)
        terminal.wait_stopped(pid)
        terminal.wait_for_prompt()
        start = len(terminal.raw_output())
        terminal.type_command("kill %1")  # SIGTERM, then SIGCONT, in the background
        terminal.wait_gone(pid)
        terminal.wait_for_prompt()
        written = without_readline_modes(terminal.raw_output()[start:])
        self.assertNotIn(b"\x1b", written, written)

    def test_left_behind_by_its_shell_writes_nothing_on_the_way_out(self):
        terminal = ShellTerminal(harness.binary())
        self.addCleanup(terminal.close)
        terminal.wait_for_prompt()
        terminal.type_command("PS1='in$ ' bash --norc --noprofile -i")
        pid = terminal.run_program("/c", prompt="in$ ")
        terminal.skip_to_first_question()
        os.kill(harness.process_stat(pid)["ppid"], signal.SIGKILL)
        # The outer shell takes the terminal back. The program, an orphan in the background,
        # ends when it next reads: the read fails.
        terminal.wait_for_prompt()
        start = len(terminal.raw_output())
        typed = ""
        while harness.alive(pid) and len(typed) < 20:
            typed += "x"
            terminal.send_text("x")
            terminal.wait_for_text(ShellTerminal.PROMPT + typed)
            terminal.settle(0.2)
        self.assertFalse(harness.alive(pid), "the program did not end")
        terminal.settle()
        self.assertEqual(without_readline_modes(terminal.raw_output()[start:]), typed.encode())
        screen = terminal.screen()
        row, column = screen.find(ShellTerminal.PROMPT + typed)
        self.assertEqual((screen.cursor_row, screen.cursor_column),
                         (row, column + len(ShellTerminal.PROMPT + typed)))


if __name__ == "__main__":
    harness.run_tests()
