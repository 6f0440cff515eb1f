"""The program as a job of an interactive bash in tmux, as a user starts it: stopped from
outside or by SIGTSTP and brought back with fg, killed while stopped, left behind when its shell
dies. Back in the foreground the tty is raw again and the whole screen is repainted for the
window's size at that moment; in the background the program never touches the terminal."""

import os
import shlex
import signal
import time
import unittest

import harness
from harness import PRESS_ANY_KEY, REPLY_PROMPT, ShellTerminal

RAW = {"-icanon", "-echo", "-isig"}
NOTICE = "Window too small: needs 80x25, now 60x20"
# What readline writes around a command line: bracketed paste off and on.
READLINE_MODES = [b"\x1b[?2004l", b"\x1b[?2004h"]


def stop_from_outside(terminal, pid):
    os.kill(pid, signal.SIGSTOP)


def suspend_at_a_key_wait(terminal, pid):
    os.kill(pid, signal.SIGTSTP)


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


def same_screen(screen, before):
    return screen.dump() == before.dump() and (screen.cursor_row, screen.cursor_column) == (
        before.cursor_row, before.cursor_column)


def without_readline_modes(data):
    for sequence in READLINE_MODES:
        data = data.replace(sequence, b"")
    return data


class JobControlTest(unittest.TestCase):
    def start(self):
        """The program from the shell, at question 1 with "ab" typed."""
        terminal = ShellTerminal(harness.binary())
        self.addCleanup(terminal.close)
        pid, screen = self.at_question(terminal)
        return terminal, pid, screen

    @staticmethod
    def at_question(terminal):
        pid = terminal.run_program("/c")
        terminal.skip_to_first_question()
        terminal.send_text("ab")
        return pid, terminal.wait_for_text(REPLY_PROMPT + "ab")

    CASES = [
        ("SIGSTOP from outside", stop_from_outside, False),
        ("SIGTSTP at a key wait", suspend_at_a_key_wait, False),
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
                terminal.wait_for_screen(lambda s: same_screen(s, before),
                                         "the question screen as it was")
                # Ctrl-C is a key again, not a signal: it breaks the reply.
                terminal.send_bytes(b"\x03")
                terminal.wait_for_text(REPLY_PROMPT + "ab*Break*")
                terminal.close()

    def test_kill_of_a_stopped_job_ends_it_without_writing(self):
        # The signal, then SIGCONT, in the background: the piped signals (the shell sends the
        # SIGCONT after them itself) and one whose default kills, whose handler puts the tty back
        # only in the foreground.
        cases = [("kill %1", 143), ("kill -HUP %1", 129), ("kill -QUIT %1; kill -CONT %1", 131)]
        for command, status in cases:
            with self.subTest(command):
                terminal, pid, _ = self.start()
                os.kill(pid, signal.SIGSTOP)
                terminal.wait_stopped(pid)
                terminal.wait_for_prompt()
                start = len(terminal.raw_output())
                # The status from the shell's wait on the same line. The shell learns of the
                # continue only from a later SIGCHLD; until then its wait returns at once with
                # the stop's 147, so it is asked again.
                terminal.type_command(command + "; s=147; while [ $s = 147 ]; do wait -f %1; s=$?;"
                                      " done 2> /dev/null; echo status=$s")
                terminal.wait_gone(pid)
                terminal.wait_for_text("status=%d" % status)
                terminal.wait_for_prompt()
                written = without_readline_modes(terminal.raw_output()[start:])
                self.assertNotIn(b"\x1b", written, written)
                terminal.close()

    def test_in_the_background_it_stops_untouched_until_fg(self):
        def stopped_then_bg(terminal):
            pid, before = self.at_question(terminal)
            os.kill(pid, signal.SIGSTOP)
            terminal.wait_stopped(pid)
            terminal.wait_for_prompt()
            mark = len(terminal.raw_output())
            terminal.type_command("bg")
            return pid, mark, lambda s: same_screen(s, before)

        def started_with_ampersand(terminal):
            terminal.wait_for_prompt()
            mark = len(terminal.raw_output())
            terminal.type_command(shlex.quote(terminal.binary) + " /c 2> stderr &")
            return terminal.pid(), mark, lambda s: (s.find(PRESS_ANY_KEY) is not None
                                                    and s.find(ShellTerminal.PROMPT) is None)

        # A job running in the background is brought to the foreground without a SIGCONT, so
        # the program waits there stopped, as a touch of the terminal would have it.
        for name, put_in_background in [("stopped, then bg", stopped_then_bg),
                                        ("started with &", started_with_ampersand)]:
            with self.subTest(name):
                terminal = ShellTerminal(harness.binary())
                self.addCleanup(terminal.close)
                pid, mark, screen_in_front = put_in_background(terminal)
                terminal.wait_stopped(pid)
                terminal.wait_for_prompt()
                terminal.send_keys("Enter")  # the shell tells of the stop at its next prompt
                terminal.wait_until(lambda: b"Stopped" in terminal.raw_output()[mark:],
                                    "the shell's notice of the stop")
                written = without_readline_modes(terminal.raw_output()[mark:])
                self.assertNotIn(b"\x1b", written, written)
                terminal.type_command("fg")
                terminal.wait_in_foreground(pid)
                terminal.wait_until(lambda: RAW <= terminal.tty_modes(), "raw modes")
                # Drawn whole: the shell's lines are gone.
                terminal.wait_for_screen(screen_in_front, "the program's screen")
                terminal.close()

    def test_a_stop_gives_the_terminal_back_as_the_way_out_does(self):
        # An xterm asked to grow, which did; insert mode on: the stop puts back the usual cursor,
        # the keypad and the window's first size, and the continue asks for them again.
        terminal = ShellTerminal(harness.binary(), term="xterm-256color", width=80, height=24)
        self.addCleanup(terminal.close)
        pid = terminal.run_program("/c")
        terminal.wait_for_text("Window too small")
        terminal.resize(80, 25)  # as the xterm would have done
        terminal.skip_to_first_question()
        mark = len(terminal.raw_output())
        terminal.send_keys("Insert")
        terminal.wait_until(lambda: b"\x1b[6 q" in terminal.raw_output()[mark:], "the insert cursor")
        mark = len(terminal.raw_output())
        os.kill(pid, signal.SIGTSTP)
        terminal.wait_stopped(pid)
        terminal.wait_for_prompt()
        output = terminal.raw_output()[mark:]
        stopped = output.find(b"Stopped")
        for sequence in [b"\x1b[2 q", b"\x1b[?12l\x1b[?25h", b"\x1b[?1l\x1b>", b"\x1b[8;24;80t"]:
            self.assertIn(sequence, output[:stopped], output)
        terminal.resize(80, 24)  # as the xterm would have done
        terminal.wait_until(lambda: terminal.tty_size() == (80, 24), "the tty's size")
        mark = len(terminal.raw_output())
        terminal.type_command("fg")
        terminal.wait_in_foreground(pid)
        terminal.wait_until(lambda: b"\x1b[8;25;80t" in terminal.raw_output()[mark:],
                            "the window asked to grow again")
        terminal.resize(80, 25)
        terminal.wait_for_text(REPLY_PROMPT)
        terminal.wait_until(lambda: b"\x1b[6 q" in terminal.raw_output()[mark:],
                            "the insert cursor again")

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
