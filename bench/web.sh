#!/usr/bin/env bash
# Measures the web page in headless Chromium (size, load to first frame, key to frame) and
# writes its section of docs/BENCHMARKS.md.
#
#   bench/web.sh
#
# Builds the page with ./setup.sh web, needs Debian's chromium and npm (installed as root when
# missing) and installs playwright-core into web/ from its lock file. Takes about a minute.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

./setup.sh web
source ./packages.sh
install_missing chromium
# A node that is not Debian's brings its own npm, with which Debian's npm conflicts.
command -v npm >/dev/null || install_missing npm
(cd web && npm ci --no-audit --no-fund --loglevel=error >&2)
echo "Measuring (the machine should be otherwise idle)..." >&2
node bench/web_page.mjs --output docs/BENCHMARKS.md "$@"
