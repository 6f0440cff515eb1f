#!/usr/bin/env bash
# Renders the screenshots under docs/screenshots/ from the program itself: the screen-dump tool
# plays chosen runs on the scripted console and writes raw 80x25 screen dumps, and ansilove draws
# each dump as a PNG in the 8x16 code page 437 font.
#
#   docs/screenshots/make-screenshots.sh [BUILD_DIR]     (default: build-screenshots)
#
# Needs the Debian package ansilove besides the build tools.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build-screenshots}
out=$root/docs/screenshots

if ! command -v ansilove >/dev/null; then
  echo "ansilove is missing; install it with: apt-get install ansilove" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DMIRELTHA_TESTS=ON >/dev/null
ninja -C "$build" mireltha_screen_dump >&2

dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT
"$build/tests/tools/mireltha_screen_dump" "$dumps" >/dev/null

for dump in "$dumps"/*.bin; do
  name=$(basename "$dump" .bin)
  # A still picture cannot blink, so the blink bit is cleared and the blinking text shows
  # steady on its own background (ansilove would draw blink on black as dark grey).
  python3 - "$dump" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[1::2] = bytes(attribute & 0x7F for attribute in data[1::2])
open(path, "wb").write(data)
PY
  ansilove -q -c 80 -f 80x25 -t bin -o "$out/$name.png" "$dump"
  echo "$out/$name.png"
done
