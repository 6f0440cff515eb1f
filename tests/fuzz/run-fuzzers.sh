#!/usr/bin/env bash
# Runs every fuzz target of a clang build for a bounded time, all at once, each from a copy of
# its seed corpus and the inputs found before. Fails when any target finds an input that
# crashes, leaks, hangs or breaks a check; the input is kept under <build>/fuzz-runs/<target>/
# and belongs in tests/fuzz/regressions/<target>/ once the fault is fixed.
#
#   tests/fuzz/run-fuzzers.sh <clang build directory> [seconds per target, default 60]
set -euo pipefail

build=${1:?usage: run-fuzzers.sh <clang build directory> [seconds]}
seconds=${2:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$build" && pwd)

declare -A max_len=([line_editor]=2048 [program]=4096 [key_decoder]=1024 [renderer]=2048
  [batch_reader]=4096)

targets=()
for binary in "$build"/tests/fuzz/mireltha_fuzz_*; do
  [ -x "$binary" ] && targets+=("$(basename "$binary" | sed 's/^mireltha_fuzz_//')")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build (they are built by clang only)" >&2
  exit 1
fi

pids=()
for target in "${targets[@]}"; do
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp "$here/corpus/$target"/* "$work/corpus/"
  if [ -d "$here/regressions/$target" ]; then cp "$here/regressions/$target"/* "$work/corpus/"; fi
  dict=()
  [ -f "$here/$target.dict" ] && dict=("-dict=$here/$target.dict")
  # A second, a fuzzer's deadline per input, is far above what any input takes.
  ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/mireltha_fuzz_$target" "${dict[@]}" \
    -max_total_time="$seconds" -max_len="${max_len[$target]:-4096}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/" \
    "$work/corpus" >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  work="$build/fuzz-runs/$target"
  if wait "${pids[$i]}"; then status=0; else status=$?; fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}' || true)
  echo "$target: ${runs:-?} inputs in ${seconds}s, corpus $(ls "$work/corpus" | wc -l) files; ${done_line:-no final line}"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    failed=1
    echo "$target: FINDING (exit $status); log $work/log, input(s):" >&2
    ls "$work/findings" >&2 || true
    grep -E 'check failed|ERROR:|SUMMARY:' "$work/log" | head -5 >&2 || true
  fi
done
exit $failed
