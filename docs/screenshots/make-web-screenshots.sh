#!/usr/bin/env bash
# Takes the screenshots of the web page (docs/screenshots/web-*.png) in headless Chromium: builds
# the page with ./setup.sh web, installs playwright-core into web/ and types each screen's keys.
#
#   docs/screenshots/make-web-screenshots.sh
#
# Needs Debian's chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
./setup.sh web
(cd web && npm ci --no-audit --no-fund --loglevel=error >&2)
node web/screenshots.mjs
