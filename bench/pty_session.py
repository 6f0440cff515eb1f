"""Runs a terminal program in a real pseudo-terminal of 80x25 and drives it as a person at a
keyboard would, reading its screen on the benchmark's terminal (bench/terminal_screen.py): for
the measures that look at what is on the screen (bytes of a whole evaluation, memory, idle,
callgrind runs). The timed measures go through bench/ptydrive.c, with no interpreter between
the program and the clock.

A program "has finished drawing" when every process of its session is asleep, one of them
blocked reading the terminal (a read on it, or poll/select), and nothing it wrote is still
unread. The moment of the frame is the arrival of its last byte, so polling /proc to see that
the program is waiting never adds to a measured time."""

import os
import select
import signal
import struct
import termios
import fcntl
import time
import platform
import re

import terminal_screen

ROWS, COLUMNS = 25, 80

# System calls in which a program waits for input.
_WAIT_CALLS = {
    "x86_64": {"read": {0}, "wait": {7, 23, 232, 270, 271, 281, 441}},
    "aarch64": {"read": {63}, "wait": {22, 72, 73, 441}},
}[platform.machine()]


def terminal_environment(extra=None):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/root"),
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    }
    env.update(extra or {})
    return env


def now():
    return time.perf_counter_ns()


class Exited(Exception):
    pass


class Program:
    """One program (or a shell script of programs) in its own pseudo-terminal and session."""

    def __init__(self, argv, env=None, keep_log=False):
        self.argv = argv
        self.keep_log = keep_log
        self.log = []  # (arrival ns, bytes) when keep_log
        self.written = 0  # bytes the program wrote to the terminal
        self._screen = terminal_screen.Screen(ROWS, COLUMNS, reply=self._answer)
        self._unfed = []  # output not yet played on the screen
        self.last_arrival = None
        self.first_arrival = None
        self.exited = False
        self.status = None
        self.rusage = None
        self.ended = None
        self.peaks = {}  # (pid, name): peak resident KiB, from sample_memory
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        terminal = os.ttyname(slave)
        environment = terminal_environment(env)
        # posix_spawn (vfork and exec) rather than fork, so that the cost of copying this
        # interpreter stays out of the start-up times. The new session leader opens the
        # terminal by name, which makes it the controlling terminal.
        self.started = now()
        self.pid = os.posix_spawnp(
            argv[0], argv, environment, setsid=True,
            file_actions=[(os.POSIX_SPAWN_OPEN, 0, terminal, os.O_RDWR, 0),
                          (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
                          (os.POSIX_SPAWN_CLOSE, master), (os.POSIX_SPAWN_CLOSE, slave)])
        os.close(slave)
        self.fd = master

    # Terminal side ------------------------------------------------------------------------

    def _answer(self, data):
        os.write(self.fd, data)

    def _read(self, timeout):
        """Reads what has arrived within the timeout (seconds); False when nothing came."""
        if self.exited:
            return False
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 1 << 20)
        except OSError:
            data = b""
        arrival = now()
        if not data:
            self._reap()
            return False
        self.written += len(data)
        self.last_arrival = arrival
        if self.first_arrival is None:
            self.first_arrival = arrival
        if self.keep_log:
            self.log.append((arrival, data))
        self._unfed.append(data)
        return True

    @property
    def screen(self):
        """The terminal's screen. Output is played on it only when it is looked at, so that
        reading the next chunk as it arrives is never held up by it."""
        if self._unfed:
            data, self._unfed = b"".join(self._unfed), []
            self._screen.feed(data)
        return self._screen

    def _reap(self):
        self.exited = True
        self.ended = now()
        _, status, rusage = os.wait4(self.pid, 0)
        self.status = os.waitstatus_to_exitcode(status)
        self.rusage = rusage
        os.close(self.fd)

    def drain(self):
        """Takes whatever output is waiting, without waiting for more."""
        while self._read(0):
            pass

    def send(self, data):
        """Types the bytes; returns the moment they were written."""
        sent = now()
        os.write(self.fd, data)
        return sent

    # Waiting ------------------------------------------------------------------------------

    def _session(self):
        members = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == self.pid:  # the session id
                members.append((int(entry), fields[0]))
        return members

    def _reads_terminal(self, pid):
        try:
            with open(f"/proc/{pid}/syscall") as call:
                fields = call.read().split()
        except OSError:
            return False
        if not fields or not fields[0].isdigit():
            return False
        number = int(fields[0])
        if number in _WAIT_CALLS["wait"]:
            return True
        if number in _WAIT_CALLS["read"]:
            try:
                target = os.readlink(f"/proc/{pid}/fd/{int(fields[1], 16)}")
            except OSError:
                return False
            return target.startswith("/dev/pts/") or target == "/dev/tty"
        return False

    def waiting_for_input(self, whole_session=False):
        if whole_session:
            members = [m for m in self._session() if m[1] != "Z"]
            if any(state in "RD" for _, state in members):
                return False
            return any(self._reads_terminal(pid) for pid, _ in members)
        return self._reads_terminal(self.pid)

    def settle(self, until=None, whole_session=False, timeout=20.0):
        """Waits until the program has drawn what it draws and waits for input again (or has
        exited): until() must hold first, when given. Returns the arrival of the last byte."""
        deadline = time.monotonic() + timeout
        while True:
            if self._read(0.001):
                continue
            self.screen  # plays the output, which answers any query the program made
            if self.exited:
                if until is None or until():
                    return self.last_arrival
                raise Exited(f"{self.argv[0]} ended with status {self.status} before the "
                             "expected screen; screen:\n" + "\n".join(self.screen.text()))
            if (until is None or until()) and self.waiting_for_input(whole_session):
                if not self._read(0):
                    return self.last_arrival
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.argv[0]}: no settled screen; screen:\n"
                                   + "\n".join(self.screen.text()))

    def wait_exit(self, timeout=20.0):
        deadline = time.monotonic() + timeout
        while not self.exited:
            if time.monotonic() > deadline:
                raise TimeoutError(f"{self.argv[0]} did not exit")
            self._read(0.05)
        return self.status

    def cpu_ns(self):
        """On-CPU time of the program so far, in nanoseconds, from the scheduler's account."""
        with open(f"/proc/{self.pid}/schedstat") as stat:
            return int(stat.read().split()[0])

    def page_faults(self):
        """Minor and major page faults of the program so far."""
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[7]) + int(fields[9])

    def wakeups(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches"):
                    return int(line.split()[1])
        return 0

    def sample_memory(self):
        """Notes the peak resident set (VmHWM, KiB) of every live process of the session; the
        kernel keeps it per process image, so it starts afresh at exec."""
        peaks = self.peaks
        for pid, _ in self._session():
            try:
                with open(f"/proc/{pid}/status") as status:
                    fields = dict(line.split(":", 1) for line in status if ":" in line)
                peak = int(fields["VmHWM"].split()[0])
            except (OSError, KeyError, ValueError):
                continue
            name = fields.get("Name", "?").strip()
            if peak > peaks.get((pid, name), 0):
                peaks[(pid, name)] = peak

    def kill(self):
        if not self.exited:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap()


SEQUENCE = re.compile(
    rb"\x1b\[[0-?]*[ -/]*[@-~]"        # CSI
    rb"|\x1b[\]P_^][^\x07\x1b]*(?:\x07|\x1b\\)"  # strings
    rb"|\x1b[()*+][ -~]"                # character set choice
    rb"|\x1b[ -/]*[0-~]"                # other escapes
    rb"|[\x00-\x1f\x7f]")               # controls
