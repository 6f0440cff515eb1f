"""Runs the real program in a tmux pane and reads back what a user would see.

Each Terminal owns a private tmux server (its own socket in a temporary directory, no
configuration file) with one 80x25 pane. The program starts inside a small shell script that
records `stty -a` before and after the run, the exit status, the program's process id and its
standard error, so tests can check how the terminal was left. Everything the program writes to
the pane is also copied to a file, which is where bells are counted. Every wait is bounded;
close() always kills the servers.

The pane is read with capture-pane, which in tmux 3.3 reports a row only as far as its last
written cell: cells erased in a colour beyond it (an erase to the end of the row in the current
background, where the terminal type has bce) are kept and drawn, but not reported. So a second
private server runs a read-only client of the pane, told a terminal type without bce, on which
tmux draws those cells as blanks in their colour; the cells after a row's reported ones are read
from that client's pane.

Only the Python standard library and the tmux command are used.
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass
from typing import Callable, List, Optional, Sequence

DEFAULT_TIMEOUT = 10.0
# The terminal type the program is told, unless a test names one: MIRELTHA_E2E_TERM runs the
# suite with another (screen-256color, xterm-256color) in the same tmux pane.
DEFAULT_TERM = os.environ.get("MIRELTHA_E2E_TERM", "tmux-256color")
POLL_INTERVAL = 0.05
# The type the viewing client is told: 256 colours, so every colour is drawn as it is, and no
# bce, so that cells erased in a colour are drawn as blanks in it.
VIEWER_TERM = "screen-256color"

DISPLAY_MODE_PROMPT = "Do You Want Color? (Y/N) "
PRESS_ANY_KEY = "PRESS ANY KEY TO CONTINUE"
REPLY_PROMPT = "Which One? "
RULE = "\u2500" * 80  # row 2 of every framed screen

# Text-mode colour numbers by the terminal's colour numbers: the two palettes swap blue and red
# (and cyan and brown); bright colours keep the same swap.
_TERMINAL_TO_TEXT = [0, 4, 2, 6, 1, 5, 3, 7]


def alive(pid: int) -> bool:
    """Whether a process with this id runs (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):  # gone before, or while, it was read
        return False


def text_colour(terminal_colour: Optional[int]) -> Optional[int]:
    """The text-mode colour number (0 to 15) of a terminal colour 0 to 15; None stays None."""
    if terminal_colour is None or terminal_colour > 15:
        return terminal_colour
    return _TERMINAL_TO_TEXT[terminal_colour & 7] + (terminal_colour & 8)


@dataclass
class Cell:
    char: str = " "
    fg: Optional[int] = None  # terminal colour number; None is the terminal's default
    bg: Optional[int] = None
    bold: bool = False
    blink: bool = False
    reverse: bool = False

    @property
    def text_fg(self) -> Optional[int]:
        return text_colour(self.fg)

    @property
    def text_bg(self) -> Optional[int]:
        return text_colour(self.bg)

    @property
    def look(self) -> tuple:
        """What shows of the cell: of a blank its foreground and boldness do not."""
        if self.char == " " and not self.reverse:
            return (" ", None, self.bg, False, self.blink, False)
        return (self.char, self.fg, self.bg, self.bold, self.blink, self.reverse)


# What capture-pane -e writes besides text: SGR attributes, and for cells drawn with the
# alternate character set, shift out / shift in (or a G0 designation) around VT100 names.
_CONTROL = re.compile(r"\x1b\[([0-9;:]*)m|(\x0e)|(\x0f)|\x1b\(([0B])")

# The line-drawing set as tmux draws it, by the letters that name its glyphs: the VT100's, and
# the arrows and block of + , - . 0 (which other terminals draw as themselves).
_VT100_GRAPHICS = dict(zip(
    "+,-.0`abcdefghijklmnopqrstuvwxyz{|}~",
    "\u2192\u2190\u2191\u2193\u25ae"
    "\u25c6\u2592\u2409\u240c\u240d\u240a\u00b0\u00b1\u2424\u240b"
    "\u2518\u2510\u250c\u2514\u253c\u23ba\u23bb\u2500\u23bc"
    "\u23bd\u251c\u2524\u2534\u252c\u2502\u2264\u2265\u03c0\u2260\u00a3\u00b7"))


def _apply_sgr(state: Cell, params: str) -> None:
    codes = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")] or [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.fg = state.bg = None
            state.bold = state.blink = state.reverse = False
        elif code == 1:
            state.bold = True
        elif code == 5:
            state.blink = True
        elif code == 7:
            state.reverse = True
        elif code == 22:
            state.bold = False
        elif code == 25:
            state.blink = False
        elif code == 27:
            state.reverse = False
        elif 30 <= code <= 37:
            state.fg = code - 30
        elif 40 <= code <= 47:
            state.bg = code - 40
        elif 90 <= code <= 97:
            state.fg = code - 90 + 8
        elif 100 <= code <= 107:
            state.bg = code - 100 + 8
        elif code == 39:
            state.fg = None
        elif code == 49:
            state.bg = None
        elif code in (38, 48) and i + 1 < len(codes):
            if codes[i + 1] == 5 and i + 2 < len(codes):
                if code == 38:
                    state.fg = codes[i + 2]
                else:
                    state.bg = codes[i + 2]
                i += 2
            elif codes[i + 1] == 2:
                i += 4  # direct colour: not used by the program
        i += 1


def parse_capture(text: str, width: int) -> List[List[Cell]]:
    """Rows of cells from `capture-pane -p -e -N` output (text with SGR sequences), each filled
    with blanks in the terminal's own colours to the width."""
    rows = []
    for cells in parse_capture_cells(text):
        rows.append((cells + [Cell() for _ in range(width - len(cells))])[:width])
    return rows


def parse_capture_cells(text: str) -> List[List[Cell]]:
    """Rows of the cells `capture-pane -p -e -N` output reports, as many as it reports.

    tmux only writes the attributes that change from one cell to the next, also across line
    ends, so the state runs on from row to row.
    """
    rows = []
    state = Cell()
    graphics = False
    for line in text.split("\n"):
        cells: List[Cell] = []
        pos = 0

        def add(chars: str) -> None:
            for ch in chars:
                if graphics:
                    ch = _VT100_GRAPHICS.get(ch, ch)
                cells.append(Cell(ch, state.fg, state.bg, state.bold, state.blink, state.reverse))

        for match in _CONTROL.finditer(line):
            add(line[pos:match.start()])
            if match.group(1) is not None:
                _apply_sgr(state, match.group(1))
            elif match.group(2):
                graphics = True
            elif match.group(3):
                graphics = False
            else:
                graphics = match.group(4) == "0"
            pos = match.end()
        add(line[pos:])
        rows.append([c for c in cells if c.char != "\r"])
    return rows


class Screen:
    """One capture of the pane. Rows and columns are counted from 1, like the program's."""

    def __init__(self, rows: List[List[Cell]], cursor: tuple):
        self.rows = rows
        self.cursor_column, self.cursor_row, self.cursor_visible = cursor

    def cell(self, row: int, column: int) -> Cell:
        return self.rows[row - 1][column - 1]

    def text(self, row: int, first: int = 1, last: Optional[int] = None) -> str:
        cells = self.rows[row - 1]
        last = len(cells) if last is None else last
        return "".join(c.char for c in cells[first - 1:last])

    def line(self, row: int) -> str:
        """A row's text without trailing blanks."""
        return self.text(row).rstrip()

    def find(self, text: str) -> Optional[tuple]:
        """(row, column) of the first occurrence of text, or None."""
        for number in range(1, len(self.rows) + 1):
            column = self.text(number).find(text)
            if column >= 0:
                return number, column + 1
        return None

    def dump(self) -> str:
        return "\n".join("%2d|%s|" % (i + 1, self.text(i + 1)) for i in range(len(self.rows)))

    def looks(self) -> List[List[tuple]]:
        """The rows as they show (Cell.look), to compare two screens by."""
        return [[cell.look for cell in row] for row in self.rows]


class Terminal:
    """The program in a private tmux pane. Use as a context manager."""

    def __init__(self, binary: str, args=(), width: int = 80, height: int = 25,
                 term: Optional[str] = DEFAULT_TERM, lang: str = "C.UTF-8",
                 lc_all: Optional[str] = None, stdin: Optional[str] = None,
                 env: Optional[dict] = None, start: bool = True, stty: Sequence[str] = ()):
        self.binary = os.path.abspath(binary)
        self.width = width
        self.height = height
        self.dir = tempfile.mkdtemp(prefix="mireltha-e2e-")
        # The server's socket lives in the test's own directory, so it goes when that does.
        self.socket = os.path.join(self.dir, "tmux.socket")
        self.viewer_socket = os.path.join(self.dir, "viewer.socket")
        self.target = "main:0.0"
        self.stty_settings = tuple(stty)
        self._write_script(args, term, lang, lc_all, stdin, env or {})
        self._started = False
        self._server = False
        self._viewer = False
        if start:
            self.start()

    # -- set-up ---------------------------------------------------------------------------

    def _path(self, name: str) -> str:
        return os.path.join(self.dir, name)

    def _write_script(self, args, term, lang, lc_all, stdin, extra_env) -> None:
        env = ["unset LC_ALL LC_CTYPE LANGUAGE LINES COLUMNS"]
        env.append("export LANG=%s" % shlex.quote(lang))
        if lc_all is not None:
            env.append("export LC_ALL=%s" % shlex.quote(lc_all))
        env.append("unset TERM" if term is None else "export TERM=%s" % shlex.quote(term))
        for name, value in extra_env.items():
            env.append("export %s=%s" % (name, shlex.quote(value)))
        program = " ".join(shlex.quote(a) for a in [self.binary, *args])
        redirect = " < %s" % shlex.quote(stdin) if stdin else ""
        script = "\n".join([
            "cd %s" % shlex.quote(self.dir),
            "while [ ! -e go ]; do sleep 0.02; done",
            *env,
            # Settings of the tty the program starts on, where a test asks for some.
            *(["stty %s" % " ".join(shlex.quote(a) for a in self.stty_settings)]
              if self.stty_settings else []),
            "stty -a > stty_before",
            # The inner shell records its own process id, then becomes the program.
            "sh -c 'echo $$ > pid.tmp && mv pid.tmp pid && exec \"$@\"' program %s%s 2> stderr"
            % (program, redirect),
            "echo $? > status.tmp",
            "stty -a > stty_after",
            "mv status.tmp status",
            # Stay, writing nothing, so the pane keeps the program's last screen and cursor.
            "exec sleep 3600",
            "",
        ])
        with open(self._path("run.sh"), "w") as f:
            f.write(script)

    def tmux(self, *args: str, check: bool = True, timeout: float = DEFAULT_TIMEOUT,
             socket: Optional[str] = None) -> str:
        # Outside any tmux the tests may be run from: a nested server would refuse to start.
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        result = subprocess.run(["tmux", "-S", socket or self.socket, "-f", "/dev/null", *args],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=timeout, env=env)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def start(self) -> None:
        self._server = True
        self.tmux("new-session", "-d", "-s", "main", "-x", str(self.width), "-y", str(self.height),
                  "-c", self.dir, "sh %s" % shlex.quote(self._path("run.sh")),
                  ";", "set-option", "-g", "status", "off")
        self.tmux("resize-window", "-t", "main", "-x", str(self.width), "-y", str(self.height))
        self.wait_until(lambda: self.pane_size() == (self.width, self.height), "pane size")
        self._start_viewer()
        open(self._path("output.raw"), "wb").close()
        self.tmux("pipe-pane", "-o", "-t", self.target,
                  "cat >> %s" % shlex.quote(self._path("output.raw")))
        open(self._path("go"), "w").close()
        self._started = True

    def _start_viewer(self) -> None:
        """The read-only client the pane is also read from, in a pane of the pane's size."""
        self._viewer = True
        client = "env -u TMUX -u TMUX_PANE TERM=%s LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -S %s " \
                 "attach-session -r -t main" % (VIEWER_TERM, shlex.quote(self.socket))
        self.viewer_tmux("new-session", "-d", "-s", "view", "-x", str(self.width), "-y",
                         str(self.height), client, ";", "set-option", "-g", "status", "off")
        self.viewer_tmux("resize-window", "-t", "view", "-x", str(self.width), "-y",
                         str(self.height))
        self.wait_until(lambda: self.tmux("list-clients").strip(), "the viewing client")

    def viewer_tmux(self, *args: str, check: bool = True) -> str:
        return self.tmux(*args, check=check, socket=self.viewer_socket)

    def close(self) -> None:
        if self._viewer:
            self.viewer_tmux("kill-server", check=False)
            self._viewer = False
        if self._server:
            self.tmux("kill-server", check=False)
            self._server = False
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self) -> "Terminal":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    # -- waiting --------------------------------------------------------------------------

    def wait_until(self, predicate: Callable[[], bool], what: str,
                   timeout: float = DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %.1f s waiting for %s\n%s"
                                     % (timeout, what, self._diagnostics()))
            time.sleep(POLL_INTERVAL)

    def wait_for_text(self, text: str, row: Optional[int] = None,
                      timeout: float = DEFAULT_TIMEOUT) -> "Screen":
        def found():
            screen = self.screen()
            where = screen.find(text)
            if where and (row is None or where[0] == row):
                return screen
            return None
        return self.wait_until(found, repr(text) + ("" if row is None else " on row %d" % row),
                               timeout)

    def wait_for_screen(self, predicate: Callable[["Screen"], bool], what: str,
                        timeout: float = DEFAULT_TIMEOUT) -> "Screen":
        def check():
            screen = self.screen()
            return screen if predicate(screen) else None
        return self.wait_until(check, what, timeout)

    def wait_exit(self, timeout: float = DEFAULT_TIMEOUT) -> int:
        self.wait_until(lambda: os.path.exists(self._path("status")), "the program to end",
                        timeout)
        return self.status()

    def press_keys_until(self, predicate: Callable[["Screen"], bool], what: str,
                         key: str = " ", timeout: float = DEFAULT_TIMEOUT) -> "Screen":
        """Answers every "PRESS ANY KEY" screen with key until a screen satisfies predicate."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.wait_for_screen(
                lambda s: predicate(s) or s.find(PRESS_ANY_KEY) is not None,
                what, max(0.1, deadline - time.monotonic()))
            if predicate(screen):
                return screen
            before = screen.dump()
            self.send_text(key)
            self.wait_for_screen(lambda s: s.dump() != before, "the next screen after a key",
                                 max(0.1, deadline - time.monotonic()))

    def skip_to_first_question(self, timeout: float = DEFAULT_TIMEOUT) -> "Screen":
        """From a chosen display mode past the opening screens to question 1."""
        return self.press_keys_until(lambda s: s.find(REPLY_PROMPT) is not None,
                                     "the first question", timeout=timeout)

    def settle(self, seconds: float = 0.3) -> None:
        """Gives the program time to react to input that should change nothing."""
        time.sleep(seconds)

    # -- reading --------------------------------------------------------------------------

    def pane_size(self) -> tuple:
        out = self.tmux("display-message", "-p", "-t", self.target,
                        "#{pane_width} #{pane_height}").split()
        return int(out[0]), int(out[1])

    def pane_info(self, fmt: str) -> str:
        return self.tmux("display-message", "-p", "-t", self.target, fmt).strip()

    def alternate_screen_on(self) -> bool:
        return self.pane_info("#{alternate_on}") == "1"

    @staticmethod
    def _capture(tmux: Callable[..., str], target: str) -> str:
        text = tmux("capture-pane", "-p", "-e", "-N", "-t", target)
        return text[:-1] if text.endswith("\n") else text

    def screen(self) -> Screen:
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while True:
            width, height = self.pane_size()
            reported = parse_capture_cells(self._capture(self.tmux, self.target))[:height]
            reported += [[] for _ in range(height - len(reported))]
            rows = self._complete_rows(reported, width, height)
            if rows is not None:
                break
            if time.monotonic() > deadline:
                raise AssertionError("the viewing client never showed the pane's screen")
            time.sleep(POLL_INTERVAL / 5)
        x, y, flag = self.pane_info("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return Screen(rows, (int(x) + 1, int(y) + 1, flag == "1"))

    def _complete_rows(self, reported: List[List[Cell]], width: int,
                       height: int) -> Optional[List[List[Cell]]]:
        """The pane's rows, each past its reported cells as the viewing client shows it; None
        while the client does not show the same size and the same reported cells yet."""
        if not self._viewer:
            return [(cells + [Cell() for _ in range(width)])[:width] for cells in reported]
        view = "view:0.0"
        size = self.viewer_tmux("display-message", "-p", "-t", view,
                                "#{pane_width} #{pane_height}").split()
        if (int(size[0]), int(size[1])) != (width, height):
            return None
        shown = parse_capture(self._capture(self.viewer_tmux, view), width)[:height]
        shown += [[Cell() for _ in range(width)] for _ in range(height - len(shown))]
        rows = []
        for cells, seen in zip(reported, shown):
            cells = cells[:width]
            if seen[:len(cells)] != cells:
                return None  # the client has not drawn the latest output yet
            rows.append(cells + seen[len(cells):])
        return rows

    def raw_output(self) -> bytes:
        with open(self._path("output.raw"), "rb") as f:
            return f.read()

    def bells(self) -> int:
        return self.raw_output().count(b"\x07")

    def wait_for_bells(self, count: int, timeout: float = DEFAULT_TIMEOUT) -> int:
        return self.wait_until(lambda: self.bells() >= count and self.bells(),
                               "%d bell(s)" % count, timeout)

    def _read(self, name: str, mode: str = "r"):
        """The file of the run as text (or bytes with mode "rb"); None while there is none."""
        try:
            with open(self._path(name), mode) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def status(self) -> Optional[int]:
        text = self._read("status")
        return int(text) if text else None

    def stderr(self) -> str:
        return self._read("stderr") or ""

    def stderr_bytes(self) -> bytes:
        return self._read("stderr", "rb") or b""

    def stty_before(self) -> str:
        return self.wait_until(lambda: self._read("stty_before"), "stty before the run")

    def stty_after(self) -> str:
        return self.wait_until(lambda: self._read("stty_after"), "stty after the run")

    def pid(self) -> int:
        return int(self.wait_until(lambda: self._read("pid"), "the program's process id"))

    def cpu_ticks(self) -> int:
        """User plus system time of the program, in clock ticks."""
        with open("/proc/%d/stat" % self.pid()) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime and stime

    # -- acting ---------------------------------------------------------------------------

    def send_keys(self, *keys: str) -> None:
        """tmux key names: "Enter", "Left", "C-Left", "F1", ..."""
        self.tmux("send-keys", "-t", self.target, *keys)

    def send_text(self, text: str) -> None:
        self.tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data: bytes) -> None:
        self.tmux("send-keys", "-t", self.target, "-H", *("%02x" % b for b in data))

    def resize(self, width: int, height: int) -> None:
        self.tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        if self._viewer:
            self.viewer_tmux("resize-window", "-t", "view", "-x", str(width), "-y", str(height))
        self.wait_until(lambda: self.pane_size() == (width, height), "pane size %dx%d"
                        % (width, height))

    def kill(self, sig: int = signal.SIGTERM) -> None:
        os.kill(self.pid(), sig)

    def _diagnostics(self) -> str:
        try:
            screen = self.screen().dump()
        except Exception as error:  # the server may be gone
            screen = "(no screen: %s)" % error
        return "screen:\n%s\nstatus: %s\nstderr: %r" % (screen, self._read("status"),
                                                         self.stderr())


def process_stat(pid: int) -> Optional[dict]:
    """State, parent, process group, session and the tty's foreground group of a process."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return {"state": fields[0], "ppid": int(fields[1]), "pgrp": int(fields[2]),
            "session": int(fields[3]), "tpgid": int(fields[5])}


class ShellTerminal(Terminal):
    """An interactive bash with job control in the pane, into which commands are typed, as a
    user starts the program. The prompt is PROMPT; files of the run are in the shell's current
    directory, the test's own."""

    PROMPT = "sh$ "

    def _write_script(self, args, term, lang, lc_all, stdin, extra_env) -> None:
        env = ["unset LC_ALL LC_CTYPE LANGUAGE LINES COLUMNS PROMPT_COMMAND",
               "export LANG=%s" % shlex.quote(lang),
               "export TERM=%s" % shlex.quote(term or "tmux-256color"),
               "export HISTFILE=/dev/null PS1=%s" % shlex.quote(self.PROMPT)]
        for name, value in extra_env.items():
            env.append("export %s=%s" % (name, shlex.quote(value)))
        script = "\n".join([
            "cd %s" % shlex.quote(self.dir),
            "while [ ! -e go ]; do sleep 0.02; done",
            *env,
            "exec bash --norc --noprofile -i",
            "",
        ])
        with open(self._path("run.sh"), "w") as f:
            f.write(script)

    def shell_pid(self) -> int:
        return int(self.pane_info("#{pane_pid}"))

    def type_command(self, command: str) -> None:
        self.send_text(command)
        self.send_keys("Enter")

    def wait_for_prompt(self, prompt: Optional[str] = None) -> "Screen":
        """A screen whose cursor stands right after the prompt, nothing typed."""
        prompt = prompt or self.PROMPT

        def at_prompt(screen: "Screen") -> bool:
            text = screen.text(screen.cursor_row)[:screen.cursor_column - 1]
            return text.endswith(prompt)
        return self.wait_for_screen(at_prompt, "the prompt %r" % prompt)

    def run_program(self, *args: str, prompt: Optional[str] = None) -> int:
        """Starts the program as a job of the shell at prompt; returns its process id."""
        self.wait_for_prompt(prompt)
        self.type_command(" ".join(shlex.quote(a) for a in [self.binary, *args]) + " 2> stderr")
        return self.wait_until(self._find_program, "the program to start")

    def server_pid(self) -> int:
        return int(self.tmux("display-message", "-p", "#{pid}").strip())

    def _find_program(self) -> Optional[int]:
        session = self.shell_pid()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    argv0 = f.read().split(b"\0", 1)[0]
            except OSError:
                continue
            stat = process_stat(int(entry))
            if argv0 == self.binary.encode() and stat and stat["session"] == session:
                return int(entry)
        return None

    def pid(self) -> int:
        return self.wait_until(self._find_program, "the program's process id")

    def _stty(self, *args: str) -> str:
        """What `stty` prints for the pane's tty."""
        tty = self.pane_info("#{pane_tty}")
        return subprocess.run(["stty", "-F", tty, *args], capture_output=True, text=True,
                              timeout=DEFAULT_TIMEOUT, check=True).stdout

    def tty_modes(self) -> set:
        """The pane's tty modes as `stty -a` words: "-icanon", "echo", ..."""
        return set(self._stty("-a").replace(";", " ").split())

    def tty_size(self) -> tuple:
        """The pane's size as its tty has it, columns and rows; tmux sets it after its own."""
        rows, columns = self._stty("size").split()
        return int(columns), int(rows)

    def wait_stopped(self, pid: int) -> None:
        self.wait_until(lambda: (process_stat(pid) or {}).get("state") == "T",
                        "the program to stop")

    def wait_in_foreground(self, pid: int) -> None:
        """The program runs and its process group has the terminal."""
        def running_in_front() -> bool:
            stat = process_stat(pid)
            return bool(stat) and stat["state"] != "T" and stat["tpgid"] == stat["pgrp"]
        self.wait_until(running_in_front, "the program to run in the foreground")

    @staticmethod
    def bytes_written(pid: int) -> int:
        """What the process has written so far, to the terminal or anywhere."""
        with open("/proc/%d/io" % pid) as f:
            return int(next(line for line in f if line.startswith("wchar:")).split()[1])

    def wait_gone(self, pid: int) -> None:
        self.wait_until(lambda: not alive(pid), "the program to end")


def run_tests(argv=None) -> None:
    """The entry of every test script: `python3 test_x.py <path-to-binary>`."""
    argv = sys.argv if argv is None else argv
    if len(argv) < 2:
        sys.exit("usage: %s <path-to-mireltha>" % argv[0])
    global BINARY
    BINARY = argv[1]
    if shutil.which("tmux") is None:
        sys.exit("tmux is not installed")
    unittest.main(argv=[argv[0], "-v", *argv[2:]])


BINARY = ""


def binary() -> str:
    return BINARY


def sanitized() -> bool:
    """Whether the program under test was built with AddressSanitizer."""
    with open(BINARY, "rb") as f:
        return b"AddressSanitizer" in f.read()
