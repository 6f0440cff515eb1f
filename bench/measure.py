#!/usr/bin/env python3
"""Measures MIRELTHA against dialog and whiptail in real 80x25 pseudo-terminals and writes the
table to docs/BENCHMARKS.md. Called by bench/run.sh once the program and the tools are built:

    measure.py --build BUILD_DIR --output docs/BENCHMARKS.md [--json results.json]

Every figure comes from this one run: medians over repeated runs, interleaved so that a change
in the machine's load falls on every program alike; ratios against the peers as measured in the
same run; instruction counts from callgrind where a time would be noisy."""

import argparse
import collections
import json
import math
import os
import re
import shlex
import signal
import statistics
import subprocess
import sys
import time

import ptydrive
import report
import vt

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KEYS_FILE = os.path.join(HERE, "evaluation.keys")
LETTERS = "abcdefghijklmnopqrstuvwxyz"
ENTER, ESC = b"\r", b"\x1b"

# The peers' screens that stand for ours: the display-mode question and a reply prompt.
PEERS = ("dialog", "whiptail")
PEER_YESNO = {peer: [peer, "--yesno", "Do You Want Color? (Y/N)", "7", "40"] for peer in PEERS}
PEER_INPUTBOX = {peer: [peer, "--inputbox", "Which One?", "8", "40"] for peer in PEERS}
MEMORY_RUNS = 5


def median(values):
    return statistics.median(values)


def percentile(values, fraction):
    """Nearest-rank percentile."""
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[rank - 1]


def ms(ns):
    return ns / 1e6


def us(ns):
    return ns / 1e3


def command_line(argv):
    return " ".join(shlex.quote(a) for a in argv)


def relative(path):
    return os.path.relpath(path, ROOT)


def read_key_script(path):
    """The entries of a key script: ("key", [key]) or ("reply", [keys..., Enter])."""
    entries = []
    names = {"ENTER": ENTER, "ESC": ESC, "SPACE": b" "}
    with open(path) as script:
        for line in script:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            verb, _, rest = line.partition(" ")
            if verb == "key":
                entries.append(("key", [names.get(rest, rest.encode())]))
            elif verb == "reply":
                entries.append(("reply", [bytes([c]) for c in rest.encode()] + [ENTER]))
            else:
                raise ValueError(f"{path}: cannot read {line!r}")
    return entries


def median_memory(runs):
    return {"time_kib": median(r["time_kib"] for r in runs),
            "sampled_kib": median(r["sampled_kib"] for r in runs),
            "largest_process": runs[0]["largest_process"], "runs": len(runs)}


def flatten(entries):
    return [key for _, keys in entries for key in keys]


def callgrind_total(path):
    with open(path) as data:
        for line in data:
            if line.startswith("summary:"):
                return int(line.split()[1])
    raise RuntimeError(f"no instruction count in {path}")


def _code_owner(location):
    """Who a line of callgrind_annotate's function list belongs to: our code, curses, the C
    library and loader, the C++ runtime, or something else."""
    found = re.search(r"\[([^\]]+)\]\s*$", location)
    where = found.group(1) if found else location.split(":")[0]
    name = os.path.basename(where)
    if where.startswith((ROOT, "src/", "/usr/include/")) or name.startswith("mireltha"):
        # Our code, with the standard library's templates inlined in it and the C++ runtime
        # linked into the program.
        return "MIRELTHA"
    if name.startswith(("libncursesw", "libtinfo")):
        return "curses (libncursesw, libtinfo)"
    if name.startswith(("libc.", "ld-linux", "libm.")) or where.startswith("./"):
        return "C library and loader"
    if name.startswith(("libstdc++", "libgcc_s")):
        return "C++ runtime"
    return "other"


def callgrind_split(path, inclusive_functions):
    """Exclusive instructions by whose code ran, and the inclusive count of some functions."""
    annotate = lambda inclusive: subprocess.run(
        ["callgrind_annotate", "--auto=no", f"--inclusive={inclusive}", "--threshold=100",
         path], check=True, capture_output=True, text=True, cwd=ROOT).stdout  # paths from ROOT
    line_pattern = re.compile(r"^\s*([\d,]+)\s+\([\s\d.]+%\)\s+(.*)$")
    by_owner = collections.Counter()
    for line in annotate("no").splitlines():
        match = line_pattern.match(line)
        if match and "PROGRAM TOTALS" not in line:
            by_owner[_code_owner(match.group(2))] += int(match.group(1).replace(",", ""))
    functions = {}
    inclusive_text = annotate("yes").splitlines()
    for label, pattern in inclusive_functions.items():
        counts = [int(m.group(1).replace(",", "")) for m in map(line_pattern.match,
                                                                 inclusive_text)
                  if m and re.search(pattern, m.group(2))]
        functions[label] = max(counts, default=0)
    return dict(by_owner.most_common()), functions


def resident_by_mapping(pid):
    """Resident KiB of a live process, by the file mapped (or heap, stack, anonymous)."""
    resident = collections.Counter()
    current = "[anon]"
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                parts = line.split()
                current = os.path.basename(parts[5]) if len(parts) > 5 else "[anon]"
                if ".so" in current:
                    current = current.split(".so")[0]
            elif line.startswith("Rss:"):
                resident[current] += int(line.split()[1])
    return dict(resident.most_common())


class Bench:
    def __init__(self, build, log):
        self.build = build
        self.program = os.path.join(build, "mireltha", "mireltha")
        self.log = log
        self.results = {}
        self.commands = {}
        self.notes = []

    def say(self, text):
        print(text, file=self.log, flush=True)

    def tool(self, name):
        return os.path.join(self.build, name)

    # 1. Start-up to first complete frame ----------------------------------------------------

    def startup(self, runs):
        contenders = {"mireltha": [self.program], **PEER_YESNO}
        times = {name: [] for name in contenders}
        first_byte = {name: [] for name in contenders}
        on_cpu = {name: [] for name in contenders}
        faults = {name: [] for name in contenders}
        baseline = []
        for _ in range(runs):  # interleaved, so that drift in the machine hits all alike
            for name, argv in contenders.items():
                p = ptydrive.Program(argv)
                done = p.settle(until=lambda: p.screen.contains("Color?"))
                times[name].append(done - p.started)
                first_byte[name].append(p.first_arrival - p.started)
                on_cpu[name].append(p.cpu_ns())  # what the machine's load cannot stretch
                faults[name].append(p.page_faults())
                p.kill()
            p = ptydrive.Program(["/bin/true"])  # what spawning alone costs
            p.wait_exit()
            baseline.append(p.ended - p.started)
        self.results["startup"] = {
            name: {"runs": len(v), "median_ms": ms(median(v)), "p90_ms": ms(percentile(v, 0.9)),
                   "min_ms": ms(min(v)), "first_byte_ms": ms(median(first_byte[name])),
                   "cpu_ms": ms(median(on_cpu[name])), "page_faults": median(faults[name])}
            for name, v in times.items()}
        self.results["startup_baseline_ms"] = ms(median(baseline))
        self.commands["startup"] = {n: command_line(a) for n, a in contenders.items()}
        self.say(f"start-up: {json.dumps(self.results['startup'])}")

    def startup_instructions(self):
        """Instructions from exec to the first frame: each program is ended by SIGTERM once
        the frame is drawn, and callgrind writes its counts at the exit."""
        counts, split = {}, {}
        contenders = {"mireltha": [self.program], **PEER_YESNO}
        for index, (name, argv) in enumerate(contenders.items()):
            out = self.tool(f"callgrind.startup.{index}.out")
            p = ptydrive.Program(["valgrind", "--tool=callgrind",
                                  f"--callgrind-out-file={out}"] + argv)
            p.settle(until=lambda: p.screen.contains("Color?"), timeout=120)
            os.kill(p.pid, signal.SIGTERM)
            p.wait_exit(timeout=120)
            counts[name] = callgrind_total(out)
            if name == "mireltha":
                split = callgrind_split(out, {
                    "dynamic loading and relocation": r"rtld\.c:_dl_start\b",
                    "terminal set-up (TerminalDevice)": r"TerminalDevice::TerminalDevice\(",
                    "drawing the first frame (Renderer::Present)": r"Renderer::Present\(",
                })[1]
        self.results["startup_instructions"] = {"counts": counts, "mireltha_split": split}
        self.commands["startup_instructions"] = (
            "valgrind --tool=callgrind --callgrind-out-file=OUT PROGRAM, "
            "SIGTERM once the first frame is drawn")
        self.say(f"start-up instructions: {json.dumps(self.results['startup_instructions'])}")

    # 2. Echo latency ------------------------------------------------------------------------

    def _type_burst(self, p, count, latencies, byte_counts, cpu):
        cpu_before = p.cpu_ns()
        for k in range(count):
            char = LETTERS[k % 26]
            before = p.written
            sent = p.send(char.encode())
            arrived = p.wait_for_output(lambda: char in ptydrive.visible_text(p.since_mark))
            latencies.append(arrived - sent)
            p.settle()
            byte_counts.append(p.written - before)
        cpu.append((p.cpu_ns() - cpu_before) / count)
        # The last 26 letters typed must stand on the screen, the rows joined where a reply
        # wraps.
        start = (count - 26) % 26
        if LETTERS[start:] + LETTERS[:start] not in "".join(p.screen.text()):
            raise RuntimeError(f"{p.argv[0]}: the typed letters are not on the screen")

    def _reach_question_1(self, argv):
        p = ptydrive.Program(argv)
        p.settle(until=lambda: p.screen.contains("PRESS ANY KEY TO CONTINUE"))
        p.send(b" ")
        p.settle(until=lambda: p.screen.contains("Kramer, et al."))
        p.send(b" ")
        p.settle(until=lambda: p.screen.contains("Which One?"))
        return p

    def echo(self, bursts, burst):
        samples = {name: ([], [], []) for name in ("mireltha",) + PEERS}
        ours = self._reach_question_1([self.program, "/C"])
        for _ in range(bursts):  # a burst of each program in turn
            self._type_burst(ours, burst, *samples["mireltha"])
            ours.send(ESC)
            ours.settle(until=lambda: ours.since_mark != b"")
            prompt = next(row for row in ours.screen.text() if row.startswith("Which One?"))
            if prompt.strip() != "Which One?":
                raise RuntimeError("Esc did not erase the reply")
            for peer, argv in PEER_INPUTBOX.items():  # Esc would cancel a box: a fresh one
                p = ptydrive.Program(argv)
                p.settle(until=lambda: p.screen.contains("Which One?"))
                self._type_burst(p, burst, *samples[peer])
                p.kill()
        ours.kill()
        self.results["echo"] = {
            name: {"keys": len(lat), "median_us": us(median(lat)),
                   "p99_us": us(percentile(lat, 0.99)), "max_us": us(max(lat)),
                   "bytes_per_key": statistics.mean(sizes), "cpu_per_key_us": us(median(cpu))}
            for name, (lat, sizes, cpu) in samples.items()}
        self.commands["echo"] = {"mireltha": command_line([self.program, "/C"]) +
                                 ", keys for the splash and introduction, then at question 1",
                                 **{n: command_line(a) for n, a in PEER_INPUTBOX.items()}}
        self.say(f"echo: {json.dumps(self.results['echo'])}")

    # 3. Bytes of a whole evaluation, and 6. its peak memory ---------------------------------

    def evaluation(self):
        entries = read_key_script(KEYS_FILE)
        keys = flatten(entries)
        screens_path = self.tool("evaluation_screens.json")
        emitted = self.tool("evaluation_output")
        bound_command = [self.tool("screen_bytes"), KEYS_FILE]
        bound = json.loads(subprocess.run(
            bound_command + ["--screens", screens_path, "--emit", emitted], check=True,
            capture_output=True, text=True).stdout)
        with open(screens_path) as screens:
            model = json.load(screens)
        if len(model) != len(keys) + 1:
            raise RuntimeError("the model's key waits do not match the key script")
        self.evaluation_keys = (keys, model)
        # The priced outputs are real output: played on the terminal model, each must draw
        # every presented screen, glyphs and colours.
        for kind, key in (("bound", "bound"), ("least", "least"), ("repaint", "full_repaint")):
            self._check_output(f"{emitted}.{kind}", bound[key]["per_screen"], model, kind)

        # Resident memory varies a little from run to run (which library pages the kernel
        # maps around a fault): the median of several runs. The bytes are the same every run.
        runs = [self._run_evaluation(self.program, keys, model, "mireltha")
                for _ in range(MEMORY_RUNS)]
        run = runs[0]
        self.results["bytes"] = {
            "keys": len(keys), "screens": bound["screens"], "written": run["written"],
            "bound": bound["bound"], "least": bound["least"],
            "full_repaint": bound["full_repaint"],
            "changed_cells": bound["changed_cells"], "runs": bound["runs"],
            "classes": run["classes"], "screens_matching": run["matching"],
            "steps": run["steps"],
            "worst_steps": self._worst_steps(run["steps"], bound["least"]["per_screen"]),
        }
        self.results["rss"] = {"mireltha": median_memory([r["memory"] for r in runs])}
        if len({r["written"] for r in runs}) != 1:
            self.notes.append("The bytes written differed between runs of the same keys: "
                              f"{sorted(r['written'] for r in runs)}.")
        self.commands["bytes"] = {
            "mireltha": run["command"] + " with the keys of bench/evaluation.keys",
            "bound": command_line([relative(bound_command[0]), relative(KEYS_FILE)])}
        self.commands["rss"] = {"mireltha": self.commands["bytes"]["mireltha"]}
        self.say(f"bytes: {json.dumps(self.results['bytes'])}")
        self._peer_evaluations(model, entries)

    def _run_evaluation(self, program, keys, model, label):
        time_file = self.tool(f"time.{label}")
        timed = ["/usr/bin/time", "-f", "%M", "-o", time_file, program]
        p = ptydrive.Program(timed, keep_log=True)
        steps, glyph_mismatches, colour_mismatches, step_start = [], [], [], 0
        for index, key in enumerate(keys):
            # Every key changes the screen. The session holds time(1) and the program.
            p.settle(until=lambda: p.written > step_start, whole_session=True)
            p.sample_memory()
            if p.screen.text() != model[index]["glyphs"]:
                glyph_mismatches.append(index)
            elif p.screen.colours() != model[index]["colours"]:
                colour_mismatches.append(index)
            steps.append(p.written - step_start)
            step_start = p.written
            p.send(key)
        p.wait_exit()
        steps.append(p.written - step_start)
        if p.status != 0:
            raise RuntimeError(f"{program} ended with status {p.status}")
        if glyph_mismatches:
            self.notes.append(f"{label}: the terminal showed other glyphs than the program's "
                              f"screen at key waits {glyph_mismatches}.")
        if colour_mismatches:
            self.notes.append(f"{label}: the terminal showed other colours than the program's "
                              f"screen at key waits {colour_mismatches}.")
        return {"written": p.written, "steps": steps,
                "classes": self._classify(b"".join(data for _, data in p.log)),
                "matching": len(keys) - len(glyph_mismatches) - len(colour_mismatches),
                "memory": self._memory(p, time_file),
                "command": command_line(["/usr/bin/time", "-f", "%M", relative(program)])}

    @staticmethod
    def _memory(p, time_file):
        """Peak resident memory in KiB: the largest VmHWM seen of the run's processes (time(1)
        itself left out), and what time(1) reports from the kernel's account."""
        with open(time_file) as reported:
            by_time = int(reported.read().split()[-1])
        peaks = {key: peak for key, peak in p.peaks.items() if key[1] != "time"}
        (_, largest), sampled = max(peaks.items(), key=lambda item: item[1])
        return {"sampled_kib": sampled, "time_kib": by_time, "largest_process": largest}

    @staticmethod
    def _check_output(path, sizes, model, kind):
        with open(path, "rb") as emitted:
            data = emitted.read()
        screen, position = vt.Screen(ptydrive.ROWS, ptydrive.COLUMNS), 0
        for index, size in enumerate(sizes):
            screen.feed(data[position:position + size])
            position += size
            if (screen.text() != model[index]["glyphs"]
                    or screen.colours() != model[index]["colours"]):
                raise RuntimeError(f"the {kind} output does not draw screen {index}")

    @staticmethod
    def _worst_steps(measured, least):
        steps = sorted(((m - b, i, m, b) for i, (m, b) in enumerate(zip(measured, least))),
                       reverse=True)
        return [{"wait": i, "written": m, "least": b} for _, i, m, b in steps[:3]]

    @staticmethod
    def _classify(data):
        """Splits terminal output into glyph bytes, cursor moves, colour changes, erases and
        the rest."""
        classes = {"glyphs": 0, "cursor": 0, "colour": 0, "erase": 0, "other": 0,
                   "colour_resets": 0, "repeats": 0}
        position = 0
        for match in ptydrive.SEQUENCE.finditer(data):
            classes["glyphs"] += match.start() - position
            sequence = match.group()
            position = match.end()
            final = sequence[-1:]
            if sequence[:2] == b"\x1b[" and final == b"m":
                classes["colour"] += len(sequence)
                classes["colour_resets"] += sequence in (b"\x1b[m", b"\x1b[0m")
            elif sequence[:2] == b"\x1b[" and final == b"b":
                classes["repeats"] += 1
                classes["other"] += len(sequence)
            elif (sequence[:2] == b"\x1b[" and final in b"HfABCDEFGd") or \
                    sequence in (b"\r", b"\n", b"\b", b"\x1bM"):
                classes["cursor"] += len(sequence)
            elif sequence[:2] == b"\x1b[" and final in b"JKX":
                classes["erase"] += len(sequence)
            else:
                classes["other"] += len(sequence)
        classes["glyphs"] += len(data) - position
        return classes

    def _peer_script(self, peer, model, entries):
        """A shell script around the peer with one box per screen of the evaluation, each
        holding the text of our screen at that key wait, answered as a user of that script
        would: the reply typed into an input box, Enter in the other boxes."""
        lines, answers, wait = [], [], 0
        for number, (kind, keys) in enumerate(entries):
            rows = model[wait]["glyphs"][2:22]
            text = "\n".join(row.rstrip() for row in rows).strip("\n")
            if kind == "reply":
                lines.append(f"{peer} --inputbox {shlex.quote(text)} 24 80 2>/dev/null")
                answers.append(keys)
            else:
                box = "--yesno" if number == 0 else "--msgbox"
                lines.append(f"{peer} {box} {shlex.quote(text)} 24 80")
                answers.append([ENTER])
            wait += len(keys)
        return "\n".join(lines) + "\n", answers

    def _peer_evaluations(self, model, entries):
        self.results["peer_bytes"] = {}
        for peer in PEERS:
            script, answers = self._peer_script(peer, model, entries)
            path = self.tool(f"{peer}_evaluation.sh")
            with open(path, "w") as out:
                out.write(script)
            time_file = self.tool(f"time.{peer}")
            memory = []
            for _ in range(MEMORY_RUNS):
                p = ptydrive.Program(["/usr/bin/time", "-f", "%M", "-o", time_file, "bash",
                                      path])
                for screen_keys in answers:
                    for key in screen_keys:
                        before = p.written
                        p.settle(until=lambda: p.written > before, whole_session=True)
                        p.sample_memory()
                        p.send(key)
                p.wait_exit()
                memory.append(self._memory(p, time_file))
            self.results["rss"][peer] = median_memory(memory)
            self.results["peer_bytes"][peer] = {"boxes": len(answers), "written": p.written}
            self.commands["rss"][peer] = (f"/usr/bin/time -f %M bash {relative(path)}, "
                                          f"{len(answers)} boxes, one for each screen")
        self.say(f"rss: {json.dumps(self.results['rss'])} "
                 f"peer bytes: {json.dumps(self.results['peer_bytes'])}")

    # 4. Instructions (callgrind) ------------------------------------------------------------

    def _callgrind(self, name, keys_after_question_1):
        """A run from start-up to exit under callgrind: to question 1, the keys given, "E" at
        the question reached, and a key other than R at the closing screen."""
        out = self.tool(f"callgrind.{name}.out")
        argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", self.program,
                "/C"]
        p = ptydrive.Program(argv)
        p.settle(until=lambda: p.screen.contains("PRESS ANY KEY TO CONTINUE"), timeout=120)
        p.send(b" ")
        p.settle(until=lambda: p.screen.contains("Kramer, et al."), timeout=60)
        p.send(b" ")
        p.settle(until=lambda: p.screen.contains("Which One?"), timeout=60)
        for key in keys_after_question_1:
            p.send(key)
            p.settle(until=lambda: p.since_mark != b"", timeout=60)
        p.send(b"E")
        p.settle(until=lambda: p.since_mark != b"", timeout=60)
        p.send(ENTER)
        p.settle(until=lambda: p.screen.contains("PRESS R TO RESTART"), timeout=60)
        p.send(b"x")
        p.wait_exit(timeout=120)
        if p.status != 0:
            raise RuntimeError(f"callgrind run {name} ended with status {p.status}")
        return out

    def _peer_instructions_per_key(self, peer, keys):
        """A peer's input box under callgrind, closed by Enter at once and after the keys;
        the difference over the keys."""
        counts = []
        for typed in (0, keys):
            out = self.tool(f"callgrind.{peer}.{typed}.out")
            p = ptydrive.Program(["valgrind", "--tool=callgrind",
                                  f"--callgrind-out-file={out}"] + PEER_INPUTBOX[peer])
            p.settle(until=lambda: p.screen.contains("Which One?"), timeout=120)
            for k in range(typed):
                p.send(LETTERS[k % 26].encode())
                p.settle(until=lambda: p.since_mark != b"", timeout=60)
            p.send(ENTER)
            p.wait_exit(timeout=120)
            counts.append(callgrind_total(out))
        return (counts[1] - counts[0]) / keys

    def instructions(self, bursts, burst, questions):
        typing = []
        for _ in range(bursts):
            typing.extend(LETTERS[k % 26].encode() for k in range(burst))
            typing.append(ESC)
        base = callgrind_total(self._callgrind("base", []))
        typed_out = self._callgrind("typed", typing)
        typed = callgrind_total(typed_out)
        answered = callgrind_total(self._callgrind("answered", [b"N", ENTER] * questions))
        keys = bursts * burst
        peers = {peer: self._peer_instructions_per_key(peer, burst) for peer in PEERS}
        by_object, functions = callgrind_split(typed_out, {
            report.PRESENT: r"Renderer::Present\(",
            "the curses refresh (doupdate)": r"doupdate_sp\b",
            "LineEditor::Feed": r"LineEditor::Feed\(",
        })
        self.results["instructions"] = {
            "base": base, "typed": typed, "answered": answered, "keys": keys,
            "escapes": bursts, "questions": questions, "per_key": (typed - base) / keys,
            "per_question": (answered - base) / questions, "peers_per_key": peers,
            "typed_by_object": by_object, "typed_functions": functions}
        self.commands["instructions"] = command_line(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=OUT",
             relative(self.program), "/C"])
        self.say(f"instructions: {json.dumps(self.results['instructions'])}")

    # 5. Idle --------------------------------------------------------------------------------

    def idle(self, seconds):
        waiting = {"mireltha": self._reach_question_1([self.program, "/C"])}
        splash = ptydrive.Program([self.program, "/C"])
        splash.settle(until=lambda: splash.screen.contains("PRESS ANY KEY TO CONTINUE"))
        for peer, argv in PEER_INPUTBOX.items():
            p = ptydrive.Program(argv)
            p.settle(until=lambda: p.screen.contains("Which One?"))
            waiting[peer] = p
        waiting["mireltha at a key wait (splash)"] = splash
        resident = {"mireltha": resident_by_mapping(waiting["mireltha"].pid),
                    "whiptail": resident_by_mapping(waiting["whiptail"].pid)}
        start = {n: (p.cpu_ns(), p.wakeups(), p.written) for n, p in waiting.items()}
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:  # all idle in the same window; drain any output
            for p in waiting.values():
                p.drain()
            time.sleep(0.05)
        results = {}
        for name, p in waiting.items():
            cpu, wakeups, written = start[name]
            results[name] = {"cpu_ms": ms(p.cpu_ns() - cpu), "wakeups": p.wakeups() - wakeups,
                             "bytes": p.written - written}
            p.kill()
        self.results["idle"] = {"seconds": seconds, "programs": results}
        self.results["resident_at_question_1"] = resident
        self.say(f"idle: {json.dumps(self.results['idle'])}")

    # 7. Throughput of the core --------------------------------------------------------------

    def throughput(self, count, runs):
        cpu = max(os.sched_getaffinity(0))
        tool = [relative(self.tool("core_throughput")), relative(KEYS_FILE), str(count)]
        command = f"taskset -c {cpu} {command_line(tool)}"
        export = self.tool("hyperfine.json")
        hyperfine = ["hyperfine", "--warmup", "2", "--runs", str(runs), "--export-json", export,
                     "--style", "none", command]
        subprocess.run(hyperfine, check=True, stdout=self.log, stderr=self.log, cwd=ROOT)
        with open(export) as exported:
            timing = json.load(exported)["results"][0]
        own_runs = [json.loads(subprocess.run(["taskset", "-c", str(cpu)] + tool, check=True,
                                              capture_output=True, text=True,
                                              cwd=ROOT).stdout) for _ in range(5)]
        own = {"per_second": median(run["per_second"] for run in own_runs),
               "key_waits": own_runs[0]["key_waits"]}
        self.results["throughput"] = {
            "count": count, "runs": runs, "median_s": timing["median"],
            "per_second": count / timing["median"], "inner_per_second": own["per_second"],
            "key_waits": own["key_waits"] // count}
        self.commands["throughput"] = command_line(hyperfine[:-1] + [command]).replace(
            export, "OUT.json")
        self.say(f"throughput: {json.dumps(self.results['throughput'])}")


    # 8. The C++ runtime linked in, against the same program with the shared runtime --------

    def runtime_linking(self, runs):
        """The program as it ships against the benchmark's copy linked to the shared C++
        runtime (same sources, flags and libraries): start-up, instructions to the first
        frame, memory, and the size of the stripped binary as a package installs it."""
        programs = {"linked in": self.program, "shared": self.tool("mireltha_shared_runtime")}
        times = {name: [] for name in programs}
        on_cpu = {name: [] for name in programs}
        faults = {name: [] for name in programs}
        for _ in range(runs):  # interleaved, as in measure 1
            for name, program in programs.items():
                p = ptydrive.Program([program])
                done = p.settle(until=lambda: p.screen.contains("Color?"))
                times[name].append(done - p.started)
                on_cpu[name].append(p.cpu_ns())
                faults[name].append(p.page_faults())
                p.kill()
        results = {name: {"runs": runs, "median_ms": ms(median(times[name])),
                          "p90_ms": ms(percentile(times[name], 0.9)),
                          "cpu_ms": ms(median(on_cpu[name])),
                          "page_faults": median(faults[name])} for name in programs}

        for index, (name, program) in enumerate(programs.items()):
            out = self.tool(f"callgrind.runtime.{index}.out")
            p = ptydrive.Program(["valgrind", "--tool=callgrind",
                                  f"--callgrind-out-file={out}", program])
            p.settle(until=lambda: p.screen.contains("Color?"), timeout=120)
            os.kill(p.pid, signal.SIGTERM)
            p.wait_exit(timeout=120)
            results[name]["instructions"] = callgrind_total(out)
            results[name]["loading_instructions"] = callgrind_split(out, {
                "loading": r"rtld\.c:_dl_start\b"})[1]["loading"]

            waiting = self._reach_question_1([program, "/C"])
            resident = resident_by_mapping(waiting.pid)
            waiting.kill()
            results[name]["resident_kib"] = sum(resident.values())
            results[name]["runtime_resident_kib"] = sum(
                kib for mapping, kib in resident.items()
                if mapping.startswith(("libstdc++", "libgcc_s")))

            stripped = self.tool(f"stripped.runtime.{index}")
            subprocess.run(["strip", "--remove-section=.comment", "--remove-section=.note",
                            "-o", stripped, program], check=True)
            results[name]["stripped_bytes"] = os.path.getsize(stripped)
            needed = subprocess.run(["objdump", "-p", program], check=True, capture_output=True,
                                    text=True).stdout
            results[name]["needed"] = re.findall(r"^\s*NEEDED\s+(\S+)", needed, re.M)

        keys, model = self.evaluation_keys
        memory = {name: [] for name in programs}
        for _ in range(MEMORY_RUNS):
            for index, (name, program) in enumerate(programs.items()):
                memory[name].append(
                    self._run_evaluation(program, keys, model, f"runtime.{index}")["memory"])
        for name in programs:
            results[name]["memory"] = median_memory(memory[name])
        self.results["runtime_linking"] = results
        self.commands["runtime_linking"] = {name: command_line([relative(program)])
                                            for name, program in programs.items()}
        self.say(f"runtime linking: {json.dumps(results)}")


def other_sections(path):
    """The sections other benchmarks keep in the same file, between their BEGIN and END marks."""
    try:
        with open(path) as existing:
            text = existing.read()
    except FileNotFoundError:
        return ""
    blocks = re.finditer(r"<!-- BEGIN (\S+) -->.*?<!-- END \1 -->", text, re.S)
    return "".join("\n" + block.group(0) + "\n" for block in blocks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--json")
    parser.add_argument("--startup-runs", type=int, default=200)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    args = parser.parse_args()

    bench = Bench(os.path.abspath(args.build), sys.stderr)
    began = time.monotonic()
    bench.results["load_before"] = os.getloadavg()
    bench.startup(args.startup_runs)
    bench.echo(bursts=5, burst=200)
    bench.evaluation()
    bench.instructions(bursts=5, burst=200, questions=15)
    bench.startup_instructions()
    bench.idle(args.idle_seconds)
    bench.throughput(count=2000, runs=10)
    bench.runtime_linking(args.startup_runs)
    bench.results["load_after"] = os.getloadavg()
    bench.results["elapsed_s"] = time.monotonic() - began

    kept = other_sections(args.output)
    with open(args.output, "w") as out:
        out.write(report.render(bench) + kept)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"results": bench.results, "commands": bench.commands,
                       "notes": bench.notes}, out, indent=1)


if __name__ == "__main__":
    main()
