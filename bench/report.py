"""Writes the results of one benchmark run as docs/BENCHMARKS.md."""

import datetime
import os
import platform
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PRESENT = "Renderer::Present, with the curses refresh it calls"


def n(value, digits=0):
    return f"{value:,.{digits}f}"


def verdict(met, ratio=None):
    word = "**met**" if met else "**missed**"
    return f"{word} ({ratio:.2f}x)" if ratio is not None else word


def _output(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"


def machine():
    model = "?"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    packages = ["dialog", "whiptail", "libncursesw6", "libnewt0.52", "libslang2", "valgrind",
                "hyperfine", "g++"]
    versions = _output(["dpkg-query", "-W", "-f", "${Package} ${Version}\\n"] + packages)
    commit = _output(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"])
    dirty = _output(["git", "-C", ROOT, "status", "--porcelain", "--", "src", "CMakeLists.txt"])
    return {
        "cpu": f"{model}, {os.cpu_count()} logical CPUs",
        "system": f"Linux {platform.release()}, Debian {_read('/etc/debian_version')}",
        "packages": ", ".join(versions.splitlines()),
        "compiler": _output(["c++", "--version"]).splitlines()[0],
        "tree": commit + (" with uncommitted changes under src/" if dirty else ""),
    }


def shared_libraries(program):
    """The shared libraries the program asks the dynamic loader for (its NEEDED entries)."""
    return re.findall(r"^\s*NEEDED\s+(\S+)", _output(["objdump", "-p", program]), re.M)


def _read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return "?"


def render(bench):
    r, c = bench.results, bench.commands
    m = machine()
    s = r["startup"]
    faster_peer = min(("dialog", "whiptail"), key=lambda peer: s[peer]["median_ms"])
    e = r["echo"]
    b = r["bytes"]
    ins = r["instructions"]
    idle = r["idle"]["programs"]
    rss = r["rss"]
    smaller_peer = min(("dialog", "whiptail"), key=lambda peer: rss[peer]["time_kib"])
    t = r["throughput"]

    startup_ratio = s["mireltha"]["median_ms"] / s[faster_peer]["median_ms"]
    echo_ratio = e["mireltha"]["median_us"] / e["dialog"]["median_us"]
    echo_p99_ratio = e["mireltha"]["p99_us"] / e["dialog"]["p99_us"]
    bytes_ratio = b["written"] / b["least"]["total"]
    bound_ratio = b["written"] / b["bound"]["total"]
    rss_ratio = rss["mireltha"]["time_kib"] / rss[smaller_peer]["time_kib"]
    idle_ms = idle["mireltha"]["cpu_ms"]

    lines = []
    add = lines.append
    add("# Benchmarks")
    add("")
    add("MIRELTHA against the programs a shell script would use for the same screens, `dialog`")
    add("and `whiptail`, on the work this program exists for: showing a screen and taking keys.")
    add("Every program runs in a real pseudo-terminal of 80x25 (TERM=xterm-256color,")
    add("LANG=C.UTF-8) driven by `bench/ptydrive.py`, so the figures include real terminal")
    add("output. All figures below come from one run of")
    add("")
    add("    bench/run.sh")
    add("")
    add("which installs what it needs (as root), builds the program as it ships (RelWithDebInfo,")
    add("the C++ runtime linked in, Debian's hardening flags) with the tools in `build-bench/`,")
    add("measures everything in the same run and writes this file. Medians are over repeated,")
    add("interleaved runs; ratios compare with the peers as measured in the same run. The")
    add("benchmarks are run by hand, not in CI.")
    add("")
    add(f"- Machine: {m['cpu']}; {m['system']}")
    add(f"- Packages: {m['packages']}")
    add(f"- Compiler: {m['compiler']}")
    add(f"- Tree measured: {m['tree']}")
    needed = shared_libraries(bench.program)
    add(f"- Program's shared libraries (NEEDED): {', '.join(needed) or '?'}")
    add(f"- Run: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, "
        f"{r['elapsed_s']:.0f} s; load average {r['load_before'][0]:.1f} before, "
        f"{r['load_after'][0]:.1f} after")
    add("")
    add("## Results")
    add("")
    add("| # | Measure | MIRELTHA | dialog | whiptail | Target | Result |")
    add("|---|---|---|---|---|---|---|")
    add(f"| 1 | Start-up to first complete frame, median of {s['mireltha']['runs']} (ms) | "
        f"{s['mireltha']['median_ms']:.2f} | {s['dialog']['median_ms']:.2f} | "
        f"{s['whiptail']['median_ms']:.2f} | at most the faster peer ({faster_peer}) | "
        f"{verdict(startup_ratio <= 1, startup_ratio)} |")
    add(f"| 2 | Echo latency, median of {e['mireltha']['keys']:,} keys (µs) | "
        f"{e['mireltha']['median_us']:.0f} | {e['dialog']['median_us']:.0f} | "
        f"{e['whiptail']['median_us']:.0f} | at most dialog's | "
        f"{verdict(echo_ratio <= 1, echo_ratio)} |")
    add(f"| 2 | Echo latency, 99th percentile (µs) | {e['mireltha']['p99_us']:.0f} | "
        f"{e['dialog']['p99_us']:.0f} | {e['whiptail']['p99_us']:.0f} | at most dialog's | "
        f"{verdict(echo_p99_ratio <= 1, echo_p99_ratio)} |")
    add(f"| 3 | Bytes written for the whole scripted evaluation ({b['screens']} presented "
        f"screens) | {n(b['written'])} | | | at most 1.5x the shortest output found "
        f"({n(b['least']['total'])}) | {verdict(bytes_ratio <= 1.5, bytes_ratio)} |")
    add(f"| 3 | ... against the bound counted as the issue defines it (no erases, no repeats) | "
        f"{n(b['written'])} | | | at most 1.5x {n(b['bound']['total'])} | "
        f"{verdict(bound_ratio <= 1.5, bound_ratio)} |")
    add(f"| 3 | ... against a full repaint of every screen | {n(b['written'])} | | | "
        f"(report) {n(b['full_repaint']['total'])} | "
        f"{b['written'] / b['full_repaint']['total']:.2f}x |")
    pk = ins["peers_per_key"]
    add(f"| 4 | Instructions per key echoed (callgrind, rendering included) | "
        f"{n(ins['per_key'])} | {n(pk['dialog'])} | {n(pk['whiptail'])} | under 200,000 | "
        f"{verdict(ins['per_key'] < 200000)} |")
    add(f"| 4 | Instructions per question screen drawn (its reply keys included) | "
        f"{n(ins['per_question'])} | | | (report) | |")
    add(f"| 5 | CPU time idle for {r['idle']['seconds']:.0f} s at a reply prompt (ms) | "
        f"{idle_ms:.3f} | {idle['dialog']['cpu_ms']:.3f} | {idle['whiptail']['cpu_ms']:.3f} | "
        f"under 5 ms | {verdict(idle_ms < 5)} |")
    add(f"| 6 | Peak resident memory of a whole evaluation (KiB, time -f %M) | "
        f"{n(rss['mireltha']['time_kib'])} | {n(rss['dialog']['time_kib'])} | "
        f"{n(rss['whiptail']['time_kib'])} | at most the smaller peer ({smaller_peer}) | "
        f"{verdict(rss_ratio <= 1, rss_ratio)} |")
    add(f"| 7 | Scripted evaluations per second on the pure core, one core | "
        f"{n(t['per_second'])} | | | (report) | |")
    add("")
    add("A ratio is MIRELTHA's figure divided by the target's.")
    add("")

    add("## Details and commands")
    add("")
    add("### 1. Start-up to first complete frame")
    add("")
    add("From the spawn of the process until the last byte of the first screen has arrived on")
    add("the terminal, the prompt's text (\"Color?\") is on the screen and the program is blocked")
    add("reading the terminal; the programs take turns, run after run. The peers show a")
    add("comparable question box.")
    add("")
    add("| Program | median (ms) | 90th percentile (ms) | fastest (ms) | first byte, median (ms) "
        "| on CPU until then, median (ms) | page faults until then |")
    add("|---|---|---|---|---|---|---|")
    for name in ("mireltha", "dialog", "whiptail"):
        v = s[name]
        add(f"| {name} | {v['median_ms']:.2f} | {v['p90_ms']:.2f} | {v['min_ms']:.2f} | "
            f"{v['first_byte_ms']:.2f} | {v['cpu_ms']:.2f} | {v['page_faults']:.0f} |")
    add("")
    add("The on-CPU time is the process's own, from the scheduler's account when the frame is")
    add("done; unlike the elapsed time, waiting for a CPU on a busy machine does not stretch it.")
    add("")
    add(f"Spawning `/bin/true` the same way until it has exited takes "
        f"{r['startup_baseline_ms']:.2f} ms (median); that cost is in every figure above.")
    add("")
    si = r["startup_instructions"]
    add("Instructions from exec to the first frame (callgrind, ended by SIGTERM once the frame is")
    add("drawn, so the exit is counted too):")
    add("")
    add("| Program | instructions |")
    add("|---|---|")
    for name, count in si["counts"].items():
        add(f"| {name} | {n(count)} |")
    add("")
    split = si["mireltha_split"]
    total = si["counts"]["mireltha"]
    add("Of MIRELTHA's, inclusive: " + "; ".join(
        f"{label} {n(count)} ({100 * count / total:.0f}%)" for label, count in split.items()) +
        ".")
    add("")
    for name, command in c["startup"].items():
        add(f"- {name}: `{_short(command)}`")
    add("")

    add("### 2. Echo latency")
    add("")
    add("From writing one key to the terminal until the chunk of output holding its glyph has")
    add("arrived; the next key is typed once the program is blocked reading again. MIRELTHA:")
    add("`/C`, a key for the splash and the introduction, then question 1's \"Which One? \"")
    add("prompt; 5 bursts of 200 letters with Esc (erase the reply) between them, since a reply")
    add("holds 255. The peers' input boxes would close on Esc, so each burst gets a new box.")
    add("The bursts of the three programs take turns.")
    add("")
    add("| Program | keys | median (µs) | 99th percentile (µs) | slowest (µs) | "
        "bytes written per key | on CPU per key (µs) |")
    add("|---|---|---|---|---|---|---|")
    for name in ("mireltha", "dialog", "whiptail"):
        v = e[name]
        add(f"| {name} | {v['keys']:,} | {v['median_us']:.0f} | {v['p99_us']:.0f} | "
            f"{v['max_us']:.0f} | {v['bytes_per_key']:.1f} | {v['cpu_per_key_us']:.1f} |")
    add("")
    add("The on-CPU time per key is the program's own over a burst, the median of the bursts.")
    add("")
    for name, command in c["echo"].items():
        add(f"- {name}: `{_short(command)}`")
    add("")

    add("### 3. Bytes written for a whole evaluation")
    add("")
    add("`bench/evaluation.keys`: start-up without a switch, colour at the prompt, both opening")
    add("screens, \"N\" at each of the 16 questions reached, both summary pages and a key other")
    add(f"than R at the closing screen: {b['keys']} keys, {b['screens']} presented screens")
    add("(one at every key wait, and the screen left at exit). Everything the program wrote")
    add(f"from start to exit is counted. At every key wait the terminal's screen was compared")
    add(f"with the program's own screen model, glyphs and colours: {b['screens_matching']} of "
        f"{b['keys']} matched.")
    add("")
    add("`bench/screen_bytes.cpp` plays the same keys on the scripted console (`RunProgram`;")
    add("`ScriptedKeyboard::OnWait` gives each presented screen) and writes three outputs for")
    add("that sequence of screens. Each is played on the terminal model of `bench/vt.py` and")
    add("checked to draw every presented screen, glyphs and colours, before it is counted:")
    add("")
    add("- the bound as the issue defines it: the UTF-8 glyphs of the changed cells, one shortest")
    add("  cursor move to each run of changed cells (or rewriting the unchanged cells in between")
    add("  when that is shorter), one shortest colour change where the colours differ;")
    below = b["written"] < b["bound"]["total"]
    add("- the shortest output found: the same, where blanks may also be made by erase")
    add("  sequences (ECH, EL, ED) and a glyph repeated by REP, both of which xterm-256color")
    add("  offers, each chosen where shorter (greedily, so the true least may be a little")
    add("  smaller); the target is measured against this one, since the bound above is no lower")
    add("  bound for a terminal that can erase" + (" (MIRELTHA's own output is below it);" if below
                                                 else ";"))
    add("- a full repaint of every screen: the cursor home and all 2,000 cells.")
    add("")
    add("| Output | total | glyphs | cursor | colour | erase | repeat | other |")
    add("|---|---|---|---|---|---|---|---|")
    cl = b["classes"]
    add(f"| MIRELTHA, measured | {n(b['written'])} | {n(cl['glyphs'])} | {n(cl['cursor'])} | "
        f"{n(cl['colour'])} | {n(cl['erase'])} | | {n(cl['other'])} |")
    for label, key in (("shortest output found", "least"), ("bound as defined", "bound"),
                       ("full repaint", "full_repaint")):
        v = b[key]
        add(f"| {label} | {n(v['total'])} | {n(v['glyphs'])} | {n(v['moves'])} | "
            f"{n(v['colours'])} | {n(v['erases'])} | {n(v['repeats'])} | |")
    add("")
    add(f"The screens change {n(b['changed_cells'])} cells in {n(b['runs'])} runs. The measured")
    add("\"other\" bytes are the terminal set-up and restore, cursor visibility, character-set")
    add("selections, scrolling and the bell;")
    add("the measured glyph bytes include blanks written instead of moves. The key waits where")
    add("MIRELTHA wrote most beyond the shortest output found:")
    add("")
    add("| key wait | written | shortest found |")
    add("|---|---|---|")
    for step in b["worst_steps"]:
        add(f"| {step['wait']} | {n(step['written'])} | {n(step['least'])} |")
    add("")
    pb = r["peer_bytes"]
    add(f"For scale, the same evaluation as shell scripts with one box a screen: dialog wrote "
        f"{n(pb['dialog']['written'])} bytes and whiptail {n(pb['whiptail']['written'])} bytes "
        f"for {pb['dialog']['boxes']} boxes.")
    add("")
    add(f"- MIRELTHA: `{_short(c['bytes']['mireltha'])}`")
    add(f"- bound, shortest output found and full repaint: `{c['bytes']['bound']}`")
    add("")

    add("### 4. Instructions")
    add("")
    add("Three runs under callgrind, each from start-up to exit: (a) `/C`, splash, introduction,")
    add(f"\"E\" at question 1, exit; (b) the same with {ins['keys']:,} letters typed at question 1")
    add(f"in {ins['escapes']} bursts, each ended by Esc, before the \"E\"; (c) the same with "
        f"{ins['questions']} questions answered \"N\"")
    add("before the \"E\". Per key = (b - a) / keys (the Escs counted in); per question screen =")
    add("(c - a) / questions, each with its letter and Enter.")
    add("")
    add("For the peers, an input box closed by Enter at once and after 200 letters: per key =")
    add("the difference over 200.")
    add("")
    add("| Run | instructions |")
    add("|---|---|")
    add(f"| (a) to question 1 and out | {n(ins['base'])} |")
    add(f"| (b) with {ins['keys']:,} keys typed | {n(ins['typed'])} |")
    add(f"| (c) with {ins['questions']} questions answered | {n(ins['answered'])} |")
    add(f"| per key echoed | {n(ins['per_key'])} |")
    add(f"| per question screen | {n(ins['per_question'])} |")
    add("")
    typed_total = ins["typed"]
    add("Run (b) by whose code executed the instructions (exclusive): " + "; ".join(
        f"{name} {100 * count / typed_total:.0f}%"
        for name, count in list(ins["typed_by_object"].items())[:6]) + ". Inclusive: " +
        "; ".join(f"{name} {100 * count / typed_total:.0f}%"
                  for name, count in ins["typed_functions"].items()) + ".")
    add("")
    add(f"- `{_short(c['instructions'])}`")
    add("")

    add("### 5. Idle")
    add("")
    add(f"On-CPU time (the scheduler's account in /proc/PID/schedstat, in nanoseconds) and")
    add(f"voluntary wake-ups over {r['idle']['seconds']:.0f} seconds of waiting, all programs in "
        f"the same window.")
    add("")
    add("| Program, waiting at | CPU (ms) | wake-ups | bytes written |")
    add("|---|---|---|---|")
    for name, v in idle.items():
        label = {"mireltha": "mireltha, question 1's reply prompt",
                 "dialog": "dialog --inputbox", "whiptail": "whiptail --inputbox"}.get(name, name)
        add(f"| {label} | {v['cpu_ms']:.3f} | {v['wakeups']} | {v['bytes']} |")
    add("")

    add("### 6. Peak resident memory")
    add("")
    add("The whole evaluation of measure 3 for MIRELTHA; for each peer, the script of 22 boxes")
    add("(one process a box, started by bash). `time -f %M` is the kernel's peak for the process")
    add("and its children; VmHWM is the largest peak read from /proc while the run waited for")
    add(f"keys, of any process of the run but time(1). Medians of {rss['mireltha']['runs']} "
        "runs each.")
    add("")
    add("| Program | time -f %M (KiB) | largest VmHWM (KiB) | of the process |")
    add("|---|---|---|---|")
    for name in ("mireltha", "dialog", "whiptail"):
        v = rss[name]
        add(f"| {name} | {n(v['time_kib'])} | {n(v['sampled_kib'])} | {v['largest_process']} |")
    add("")
    res = r["resident_at_question_1"]
    for name in ("mireltha", "whiptail"):
        add(f"Resident at question 1, {name} (KiB): " + ", ".join(
            f"{mapping} {kib}" for mapping, kib in list(res[name].items())[:10]) + ".")
        add("")
    for name, command in c["rss"].items():
        add(f"- {name}: `{_short(command)}`")
    add("")

    add("### 7. Throughput of the pure core")
    add("")
    add(f"`bench/core_throughput.cpp` runs the evaluation of measure 3 ({t['key_waits']} key "
        f"waits) {n(t['count'])} times")
    add("on the scripted console, each with a fresh keyboard and console, on one pinned core;")
    add(f"hyperfine's median over {t['runs']} runs gives {n(t['per_second'])} evaluations per "
        f"second (the tool's own clock, without process start, median of 5 runs: "
        f"{n(t['inner_per_second'])}).")
    add("")
    add(f"- `{c['throughput']}`")
    add("")

    add("### 8. The C++ runtime linked in")
    add("")
    rl = r["runtime_linking"]
    linked, shared = rl["linked in"], rl["shared"]
    add("The program as it ships (`MIRELTHA_STATIC_RUNTIME`, on by default: libstdc++ and")
    add("libgcc linked in) against the same sources, flags and libraries linked to the shared")
    add("C++ runtime (`mireltha_shared_runtime`, built by the benchmark). Start-up as in")
    add(f"measure 1, the two taking turns, medians of {linked['runs']}; instructions to the "
        "first frame")
    add("as in measure 1; resident memory at question 1 as in measure 6 and the peak of the")
    add(f"evaluation of measure 3, medians of {linked['memory']['runs']} runs; the size of the "
        "binary")
    add("stripped as the package installs it.")
    add("")
    add("| C++ runtime | start-up, median (ms) | 90th percentile (ms) | on CPU (ms) | "
        "page faults | instructions to the first frame | of them dynamic loading | "
        "resident at question 1 (KiB) | of it the C++ runtime (KiB) | peak, time -f %M (KiB) | "
        "stripped size (KiB) |")
    add("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, v in rl.items():
        add(f"| {name} | {v['median_ms']:.2f} | {v['p90_ms']:.2f} | {v['cpu_ms']:.2f} | "
            f"{v['page_faults']:.0f} | {n(v['instructions'])} | "
            f"{n(v['loading_instructions'])} | {n(v['resident_kib'])} | "
            f"{n(v['runtime_resident_kib'])} | {n(v['memory']['time_kib'])} | "
            f"{n(v['stripped_bytes'] / 1024)} |")
    add("")
    add(f"Linked in, against shared: start-up {linked['median_ms'] - shared['median_ms']:+.2f} ms "
        f"({linked['median_ms'] / shared['median_ms']:.2f}x), on CPU "
        f"{linked['cpu_ms'] - shared['cpu_ms']:+.2f} ms, instructions to the first frame "
        f"{linked['instructions'] - shared['instructions']:+,}, dynamic loading "
        f"{linked['loading_instructions'] - shared['loading_instructions']:+,}, peak memory "
        f"{linked['memory']['time_kib'] - shared['memory']['time_kib']:+,} KiB, stripped size "
        f"{(linked['stripped_bytes'] - shared['stripped_bytes']) / 1024:+,.0f} KiB.")
    add("")
    for name, v in rl.items():
        add(f"- {name}: `{_short(c['runtime_linking'][name])}`; NEEDED: {', '.join(v['needed'])}")
    add("")

    add("## Findings")
    add("")
    for finding in findings(bench, faster_peer, smaller_peer):
        add(f"- {finding}")
    for note in bench.notes:
        add(f"- {note}")
    add("")
    return "\n".join(lines)


def _short(command):
    return command.replace(ROOT + "/", "")


def findings(bench, faster_peer, smaller_peer):
    """What the figures say about the targets that were missed or met narrowly (within 10%)."""
    r = bench.results
    out = []
    s = r["startup"]
    if s["mireltha"]["median_ms"] > 0.9 * s[faster_peer]["median_ms"]:
        si = r["startup_instructions"]
        ours, theirs = si["counts"]["mireltha"], si["counts"][faster_peer]
        split = si["mireltha_split"]
        parts = "; ".join(f"{label} {count:,}" for label, count in split.items())
        out.append(
            f"Start-up: MIRELTHA took {s['mireltha']['median_ms']:.2f} ms against "
            f"{s[faster_peer]['median_ms']:.2f} ms for {faster_peer} (fastest runs "
            f"{s['mireltha']['min_ms']:.2f} and {s[faster_peer]['min_ms']:.2f} ms; on CPU "
            f"{s['mireltha']['cpu_ms']:.2f} and {s[faster_peer]['cpu_ms']:.2f} ms). Its "
            f"{ours:,} instructions to the first frame, against {theirs:,} for {faster_peer}, "
            f"inclusive: {parts}.")
    rss = r["rss"]
    if rss["mireltha"]["time_kib"] > 0.9 * rss[smaller_peer]["time_kib"]:
        res = r["resident_at_question_1"]["mireltha"]
        largest = ", ".join(f"{name} {kib:,}" for name, kib in list(res.items())[:4])
        out.append(
            f"Memory: MIRELTHA's peak is {rss['mireltha']['time_kib']:,} KiB against "
            f"{rss[smaller_peer]['time_kib']:,} KiB for {smaller_peer}. Resident at question "
            f"1, of {sum(res.values()):,} KiB, the largest mappings (KiB): {largest}.")
    b = r["bytes"]
    cl = b["classes"]
    if b["written"] > 0.9 * 1.5 * b["least"]["total"]:
        e = r["echo"]["mireltha"]
        out.append(
            f"Bytes: {b['written'] / b['least']['total']:.2f}x the shortest output found. Colour "
            f"changes take {cl['colour']:,} bytes against {b['least']['colours']:,} needed, with "
            f"{cl['colour_resets']} resets of the colours for {b['keys']} key waits: a reset "
            f"after every refresh makes the next one set the colours again, which is most of "
            f"the {e['bytes_per_key']:.0f} bytes written per echoed key, where one glyph would "
            f"do. Repeats (REP) used: {cl['repeats']}, against {b['least']['repeats']:,} bytes "
            f"of them in the shortest output found.")
    ins = r["instructions"]
    if ins["per_key"] > 0.9 * 200000:
        present = ins["typed_functions"].get(PRESENT, 0)
        out.append(
            f"Instructions per key: {ins['per_key']:,.0f}; Renderer::Present takes "
            f"{100 * present / ins['typed']:.0f}% of the typing run.")
    if not out:
        out.append("Every target was met by more than 10%.")
    return out
