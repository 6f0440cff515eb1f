#!/usr/bin/env python3
"""Builds the .deb with CPack and checks it: the program and the manual page under /usr, and a
Depends field that names the package of every shared library the program needs, as
dpkg-shlibdeps computes it from the binary.

usage: test_package.py CPACK BUILD_DIR PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

CONTENTS = {"./usr/bin/mireltha", "./usr/share/man/man1/mireltha.1.gz"}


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


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cpack, build, program = sys.argv[1:]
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
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"the .deb holds the program and the manual page; Depends: {depends}")


if __name__ == "__main__":
    main()
