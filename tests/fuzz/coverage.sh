#!/usr/bin/env bash
# Line coverage of the code under test by the fuzz inputs: builds the replay targets with
# clang's source-based coverage in a build directory of its own, replays the inputs and prints
# llvm-cov's report for each target. Needs clang++ and llvm (llvm-cov, llvm-profdata).
#
#   tests/fuzz/coverage.sh <build directory> [folder of corpora, one sub-folder per target]
#
# Without a folder the seed corpus and the found inputs of tests/fuzz are replayed; give the
# fuzz-runs folder of a run-fuzzers.sh build to measure what a fuzzing run reached.
set -euo pipefail

build=${1:?usage: coverage.sh <build directory> [folder of corpora]}
corpora=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# The default LLVM's tools (Debian package llvm), of the same version as the default clang++.
profdata=$(command -v llvm-profdata || true)
cov=$(command -v llvm-cov || true)
if [ -z "$profdata" ] || [ -z "$cov" ]; then
  echo "llvm-profdata or llvm-cov is missing; install them with: apt-get install llvm" >&2
  exit 1
fi

flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
build=$(cd "$build" && pwd)

for target_dir in "$here"/corpus/*/; do
  target=$(basename "$target_dir")
  replay="$build/tests/fuzz/mireltha_replay_$target"
  ninja -C "$build" "mireltha_replay_$target" >/dev/null
  inputs=()
  if [ -n "$corpora" ]; then
    inputs+=("$corpora/$target/corpus")
  else
    inputs+=("$here/corpus/$target")
    [ -d "$here/regressions/$target" ] && inputs+=("$here/regressions/$target")
  fi
  rm -f "$build/$target".profraw
  LLVM_PROFILE_FILE="$build/$target.profraw" "$replay" "${inputs[@]}" 2>/dev/null
  "$profdata" merge -sparse "$build/$target.profraw" -o "$build/$target.profdata"
  echo "== $target"
  "$cov" report "$replay" -instr-profile="$build/$target.profdata" \
    -ignore-filename-regex='(/tests/|/usr/)' | sed "s|$source_dir/||"
done
