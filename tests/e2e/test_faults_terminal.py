"""The terminal failing under the program: closed while a reply is typed, its input ending,
resized to 60x20 and back in the middle of a reply, a storm of resize signals, and standard
output that is not a terminal."""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import time
import unittest

import harness
from harness import alive, PRESS_ANY_KEY, REPLY_PROMPT, Terminal

TICKS = os.sysconf("SC_CLK_TCK")
# CPU allowed on the way out, in clock ticks (100 a second): what a clean exit takes, also with
# the sanitizers' checks at exit, and far below what a loop spinning on a dead terminal burns.
EXIT_TICKS = 10


def cpu_ticks(pid):
    """User plus system time of a process in clock ticks; None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):  # gone before, or while, it was read
        return None
    return int(fields[11]) + int(fields[12])


def half_typed_reply(terminal):
    terminal.skip_to_first_question()
    terminal.send_text("xy")
    terminal.send_keys("Left")
    terminal.wait_for_text(REPLY_PROMPT + "xy")
    terminal.settle()
    return terminal.screen()


class TerminalFaultsTest(unittest.TestCase):
    def test_closing_the_terminal_ends_the_program_without_spinning(self):
        # kill-pane at the display-mode prompt is covered by test_input_end.py.
        places = [
            ("half-typed reply", half_typed_reply),
            ("key wait", lambda t: t.wait_for_text(PRESS_ANY_KEY)),
        ]
        for place, reach in places:
            with self.subTest(place):
                with Terminal(harness.binary(), args=["/m"]) as terminal:
                    reach(terminal)
                    pid = terminal.pid()
                    before = cpu_ticks(pid)
                    last = before
                    terminal.tmux("kill-pane", "-t", terminal.target)
                    deadline = time.monotonic() + 3.0
                    while alive(pid):
                        self.assertLess(time.monotonic(), deadline, "still running after 3 s")
                        ticks = cpu_ticks(pid)
                        last = ticks if ticks is not None else last
                        time.sleep(0.01)
                    self.assertLessEqual(last - before, EXIT_TICKS, "CPU spent on the way out")

    def test_end_of_input_in_a_reply_exits_with_status_1_without_spinning(self):
        # A pty that is not the controlling terminal: closing its master ends the input
        # without a hang-up signal, so only the failing reads tell the program.
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        program = subprocess.Popen([harness.binary(), "/c"], stdin=slave, stdout=slave,
                                   stderr=subprocess.PIPE, env=env)
        os.close(slave)
        try:
            output = b""

            def read_until(text, send=b""):
                nonlocal output
                deadline = time.monotonic() + harness.DEFAULT_TIMEOUT
                while text not in output:
                    self.assertLess(time.monotonic(), deadline, output[-2000:])
                    if send:
                        os.write(master, send)
                    ready, _, _ = select.select([master], [], [], 0.2)
                    if ready:
                        output += os.read(master, 65536)

            read_until(PRESS_ANY_KEY.encode())  # the splash screen
            output = b""
            os.write(master, b" ")
            read_until(b"an adverse reaction")  # the introduction
            output = b""
            os.write(master, b" ")
            read_until(REPLY_PROMPT.strip().encode())  # the trailing blank is a blank cell
            output = b""
            os.write(master, b"ye")
            read_until(b"e")  # the echo
            time.sleep(0.2)
            before = cpu_ticks(program.pid)
            os.close(master)
            master = -1
            deadline = time.monotonic() + harness.DEFAULT_TIMEOUT
            while True:
                _, status, usage = os.wait4(program.pid, os.WNOHANG)
                if _ == program.pid:
                    break
                self.assertLess(time.monotonic(), deadline, "still running")
                time.sleep(0.01)
            program.returncode = os.waitstatus_to_exitcode(status)
            stderr = program.stderr.read().decode()
        finally:
            program.stderr.close()
            if master >= 0:
                os.close(master)
            if program.returncode is None:
                program.kill()
                program.wait()
        self.assertEqual(program.returncode, 1, stderr)
        self.assertTrue(stderr.startswith("mireltha: "), stderr)
        total = round((usage.ru_utime + usage.ru_stime) * TICKS)
        self.assertLessEqual(total - before, EXIT_TICKS, "CPU spent after the input ended")

    def test_resize_to_60x20_and_back_keeps_the_half_typed_reply(self):
        with Terminal(harness.binary(), args=["/c"]) as terminal:
            before = half_typed_reply(terminal)
            terminal.resize(60, 20)
            terminal.wait_for_text("needs 80x25, now 60x20", row=1)
            terminal.resize(80, 25)
            terminal.wait_for_text(REPLY_PROMPT + "xy")
            terminal.settle()
            after = terminal.screen()
            self.assertEqual(after.dump(), before.dump())
            self.assertEqual(after.looks(), before.looks(), "colours differ after the resize")
            self.assertEqual((after.cursor_row, after.cursor_column, after.cursor_visible),
                             (before.cursor_row, before.cursor_column, True))
            # The reply goes on where it was: Delete takes the y, Home and Delete the x.
            terminal.send_keys("Delete", "Home", "Delete")
            terminal.send_text("n")
            terminal.send_keys("Enter")
            terminal.wait_for_text("Question # 3", row=1)

    def test_degenerate_sizes_in_a_reply_are_survived(self):
        # Down to a single cell and out to 200x1: the notice shows where it fits, nothing is
        # taken as a key, and at 80x25 the screen and the reply come back as they were.
        sizes = [(1, 1, None), (2, 1, None), (9, 3, "Now 9x3"), (1, 30, None),
                 (200, 1, "now 200x1"), (79, 25, "now 79x25"), (80, 24, "now 80x24")]
        with Terminal(harness.binary(), args=["/c"]) as terminal:
            before = half_typed_reply(terminal)
            pid = terminal.pid()
            for width, height, notice in sizes:
                terminal.resize(width, height)
                if notice:
                    terminal.wait_for_text(notice)
                else:
                    terminal.settle()
                self.assertTrue(alive(pid), "ended at %dx%d" % (width, height))
            terminal.resize(80, 25)
            terminal.wait_for_text(REPLY_PROMPT + "xy")
            terminal.settle()
            self.assertEqual(terminal.screen().looks(), before.looks())
            self.assertIsNone(terminal.status())

    def test_a_storm_of_resize_signals_leaves_the_reply_and_screen_whole(self):
        with Terminal(harness.binary(), args=["/c"]) as terminal:
            before = half_typed_reply(terminal)
            pid = terminal.pid()
            for _ in range(200):
                os.kill(pid, signal.SIGWINCH)
            terminal.settle(0.5)
            self.assertTrue(alive(pid))
            after = terminal.screen()
            self.assertEqual(after.looks(), before.looks())
            terminal.send_keys("End", "BSpace", "BSpace")
            terminal.send_text("y")
            terminal.send_keys("Enter")
            terminal.wait_for_text("Question # 2", row=1)

    def test_output_processing_left_on_in_the_tty_changes_nothing_on_the_screen(self):
        # Output processing a shell may have left on (lower case written as capitals, line feeds
        # as CR LF, tabs as blanks) must reach neither the text nor the control strings.
        terminal = Terminal(harness.binary(), args=("/c",), stty=("opost", "olcuc", "onlcr",
                                                                 "tab3"))
        self.addCleanup(terminal.close)
        terminal.skip_to_first_question()
        screen = terminal.wait_for_text("Select a LETTER RESPONSE and press ENTER", row=24)
        self.assertEqual(screen.line(1).split()[:2], ["AXIS", "I"], screen.dump())
        self.assertEqual(screen.cell(1, 1).text_bg, screen.cell(1, 80).text_bg)
        terminal.send_text("e")
        terminal.send_keys("Enter")
        terminal.wait_for_text("PRESS R TO RESTART", row=24)
        terminal.send_text("x")
        self.assertEqual(terminal.wait_exit(), 0, terminal.stderr())
        self.assertEqual(terminal.stty_after(), terminal.stty_before())
        self.assertIn(" olcuc", " " + terminal.stty_before())

    def test_standard_output_not_a_terminal_is_refused(self):
        # TERM unset or dumb and standard input from /dev/null are in test_terminal_errors.py.
        for target in ["out.txt", "/dev/null"]:
            with self.subTest(target):
                terminal = Terminal(harness.binary(), start=False)
                self.addCleanup(terminal.close)
                script = os.path.join(terminal.dir, "run.sh")
                with open(script) as f:
                    text = f.read()
                self.assertIn(" 2> stderr", text)
                with open(script, "w") as f:
                    f.write(text.replace(" 2> stderr", " > %s 2> stderr" % target, 1))
                terminal.start()
                self.assertEqual(terminal.wait_exit(), 2)
                lines = terminal.stderr().splitlines()
                self.assertEqual(len(lines), 2, lines)  # the reason, then the usage line
                self.assertTrue(lines[0].startswith("mireltha: "), lines[0])
                self.assertTrue(lines[1].startswith("usage: mireltha [/C | /M]"), lines[1])
                self.assertEqual(terminal.raw_output(), b"")
                self.assertEqual(terminal.stty_after(), terminal.stty_before())
                if target == "out.txt":
                    self.assertEqual(os.path.getsize(os.path.join(terminal.dir, target)), 0)
                terminal.close()


if __name__ == "__main__":
    harness.run_tests()
