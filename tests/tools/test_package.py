#!/usr/bin/env python3
"""Builds the .deb with CPack and checks it: the programs, their manual pages and the package's
documents under /usr; a Depends field that names the package of every shared library the
program needs, as dpkg-shlibdeps computes it from the binary; a changelog whose latest entry is
the package's version and a copyright file that carries LICENSE; and lintian, which must report
no error or warning, no unneeded section, and none of the hardening tags given (a comma-separated
list, or "none" for a build without the hardening flags).

usage: test_package.py CPACK BUILD_DIR PROGRAM LICENSE HARDENING_TAGS
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PROGRAMS = ["mireltha", "mireltha-eval"]
CONTENTS = ({f"./usr/bin/{name}" for name in PROGRAMS}
            | {f"./usr/share/man/man1/{name}.1.gz" for name in PROGRAMS}
            | {"./usr/share/doc/mireltha/copyright", "./usr/share/doc/mireltha/changelog.gz",
               "./usr/share/lintian/overrides/mireltha"})
# Information tags the install rules prevent.
INSTALL_TAGS = {"binary-has-unneeded-section"}


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=120).stdout


def library_packages(program):
    """The Debian package of each library in the program's NEEDED entries."""
    needed = re.findall(r"^\s*NEEDED\s+(\S+)", output("objdump", "-p", program), re.M)
    listing = output("ldd", program)
    resolved = dict(re.findall(r"^\s*(\S+) => (\S+)", listing, re.M))
    # The dynamic loader itself is listed by its path alone.
    for path in re.findall(r"^\s*(/\S+) \(", listing, re.M):
        resolved.setdefault(os.path.basename(path), path)
    packages = {}
    for library in needed:
        path = resolved.get(library)
        if path is None:
            raise SystemExit(f"ldd does not resolve {library}")
        candidates = {path, os.path.realpath(path)}
        # With merged /usr a library may be registered under /lib or /usr/lib.
        for candidate in list(candidates):
            if candidate.startswith("/usr/"):
                candidates.add(candidate[4:])
            else:
                candidates.add("/usr" + candidate)
        for candidate in sorted(candidates):
            run = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
            if run.returncode == 0:
                packages[library] = run.stdout.split(":", 1)[0].strip()
                break
        else:
            raise SystemExit(f"no installed package holds {library} ({path})")
    return packages


def licence_text(text):
    """The words of a licence, whatever its line breaks and indentation."""
    return " ".join(text.split())


def copyright_failures(path, licence_file):
    """The copyright file's licence against LICENSE, paragraph by paragraph."""
    failures = []
    with open(path, encoding="utf-8") as source:
        paragraphs = source.read().split("\n\n")
    if not paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                    "copyright-format/1.0/"):
        failures.append("the copyright file is not in the machine-readable format")
    files = [p for p in paragraphs if p.startswith("Files: *")]
    if not files or "License: Expat" not in files[0]:
        failures.append("no \"Files: *\" paragraph under License: Expat")
    stand_alone = [p for p in paragraphs if p.startswith("License: Expat\n")]
    if len(stand_alone) != 1:
        return failures + ["no License: Expat paragraph with the licence text"]
    shipped = "\n".join("" if line == " ." else line[1:]
                        for line in stand_alone[0].splitlines()[1:])
    with open(licence_file, encoding="utf-8") as source:
        licence = source.read()
    body = licence.split("\n\n", 2)[2]  # after the title and the copyright line
    if licence_text(shipped) != licence_text(body):
        failures.append("the copyright file's licence text is not that of LICENSE")
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M)
    if holder is None or f"Copyright: {holder.group(1)}" not in files[0]:
        failures.append("the copyright file does not name the holder of LICENSE")
    return failures


def changelog_failures(path, version):
    with gzip.open(path, "rt", encoding="utf-8") as source:
        first = source.readline()
    entry = re.match(r"^mireltha \(([^)]+)\) \S+; urgency=\S+$", first)
    if entry is None:
        return [f"the changelog does not open with an entry: {first!r}"]
    if entry.group(1) != version:
        return [f"the changelog's latest entry is {entry.group(1)}, the package {version}"]
    return []


def lintian_failures(deb, forbidden_tags):
    if shutil.which("lintian") is None:
        return ["lintian is not installed (Debian package lintian)"]
    run = subprocess.run(["lintian", "--display-info", "--fail-on", "error,warning", deb],
                         capture_output=True, text=True, timeout=240)
    tags = run.stdout.strip()
    failures = []
    if run.returncode != 0 or re.search(r"^[EW]: ", tags, re.M):
        failures.append(f"lintian reports (exit status {run.returncode}):\n{tags}\n{run.stderr}")
    for line in tags.splitlines():
        tag = re.match(r"^I: \S+: (\S+)", line)
        if tag and tag.group(1) in forbidden_tags:
            failures.append(f"lintian: {line}")
    return failures


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    cpack, build, program, licence_file, hardening_tags = sys.argv[1:]
    forbidden_tags = INSTALL_TAGS | (set() if hardening_tags == "none"
                                     else set(hardening_tags.split(",")))
    with tempfile.TemporaryDirectory() as directory:
        run = subprocess.run([cpack, "-G", "DEB", "-B", directory], cwd=build,
                             capture_output=True, text=True, timeout=240)
        if run.returncode != 0:
            sys.exit(f"cpack failed:\n{run.stdout}{run.stderr}")
        debs = list(Path(directory).glob("*.deb"))
        if len(debs) != 1:
            sys.exit(f"cpack made {[deb.name for deb in debs]}, want one .deb")
        deb = str(debs[0])
        failures = []

        listing = output("dpkg-deb", "--contents", deb)
        files = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
        if files != CONTENTS:
            failures.append(f"the package holds {sorted(files)}, want {sorted(CONTENTS)}")

        depends = output("dpkg-deb", "--field", deb, "Depends").strip()
        named = {re.split(r"[\s(]", item.strip(), maxsplit=1)[0]
                 for item in re.split(r"[,|]", depends) if item.strip()}
        for library, package in sorted(library_packages(program).items()):
            if package not in named:
                failures.append(f"Depends \"{depends}\" lacks {package}, which holds {library}")
        if not named:
            failures.append("the package has no Depends field")

        version = output("dpkg-deb", "--field", deb, "Version").strip()
        unpacked = os.path.join(directory, "unpacked")
        output("dpkg-deb", "--extract", deb, unpacked)
        documents = os.path.join(unpacked, "usr/share/doc/mireltha")
        failures += copyright_failures(os.path.join(documents, "copyright"), licence_file)
        failures += changelog_failures(os.path.join(documents, "changelog.gz"), version)
        failures += lintian_failures(deb, forbidden_tags)
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"the .deb holds the programs, manual pages and documents, lintian finds nothing to "
          f"report; Depends: {depends}")


if __name__ == "__main__":
    main()
