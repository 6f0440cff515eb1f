#!/usr/bin/env python3
"""Renders the manual page with man and fails on any warning (man exits 0 either way), and
fails on any warning of mandoc's lint, which also checks the macros and the date.

Also checks that the page names the version the project builds, and that every section the
page of its program is expected to have is there.

usage: test_manpage.py PATH_TO_PROGRAM.1 VERSION
"""
import os
import re
import shutil
import subprocess
import sys

SECTIONS = {
    "mireltha": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXIT STATUS",
                 "ENVIRONMENT", "BUGS", "AUTHORS"],
    "mireltha-eval": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "BATCH FILES", "OUTPUT",
                      "EXIT STATUS", "EXAMPLES", "BUGS", "AUTHORS"],
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page, version = sys.argv[1], sys.argv[2]
    sections = SECTIONS[os.path.basename(page).removesuffix(".1")]
    if shutil.which("man") is None:
        sys.exit("man is not installed (Debian packages man-db and groff-base)")
    if shutil.which("mandoc") is None:
        sys.exit("mandoc is not installed (Debian package mandoc)")
    failures = []
    lint = subprocess.run(["mandoc", "-T", "lint", "-W", "warning", page], capture_output=True,
                          text=True, timeout=60)
    if lint.returncode != 0 or (lint.stdout + lint.stderr).strip():
        failures.append(f"mandoc -T lint -W warning (exit status {lint.returncode}):\n"
                        f"{(lint.stdout + lint.stderr).rstrip()}")
    for width in ("80", "60"):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH=width, MANPAGER="cat", PAGER="cat")
        run = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                             env=env, timeout=60)
        if run.returncode != 0:
            failures.append(f"man exited {run.returncode} at width {width}")
        if run.stderr.strip():
            failures.append(f"warnings at width {width}:\n{run.stderr.rstrip()}")
        headings = [line for line in run.stdout.splitlines() if re.fullmatch(r"[A-Z][A-Z ]*", line)]
        for section in sections:
            if section not in headings:
                failures.append(f"no {section} section at width {width}")
    with open(page, encoding="utf-8") as source:
        title = next((line for line in source if line.startswith(".TH ")), "")
    if f'"mireltha {version}"' not in title:
        failures.append(f"the .TH line does not name mireltha {version}: {title.strip()}")
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("manual page renders and lints without warnings")


if __name__ == "__main__":
    main()
