#!/usr/bin/env bash
# Measures the web page in headless Chromium (size, load to first frame, key to frame) and
# writes its section of docs/BENCHMARKS.md.
#
#   bench/web.sh
#
# Builds the page with ./setup.sh web, needs Debian's chromium (installed as root when missing)
# and installs playwright-core into web/ from its lock file. Takes about a minute.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

./setup.sh web
if ! command -v chromium >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >&2
  else
    echo "chromium is missing; install it as root with: apt-get install -y chromium" >&2
    exit 1
  fi
fi
(cd web && npm ci --no-audit --no-fund --loglevel=error >&2)
echo "Measuring (the machine should be otherwise idle)..." >&2
node bench/web_page.mjs --output docs/BENCHMARKS.md "$@"
