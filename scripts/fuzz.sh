#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (-DLUMIVERA_FUZZ=ON) for a fixed
# time each, starting from the seeds in tests/fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
#
# A crash, a leak, a hang (10 s for one input) or memory use beyond 2 GB
# fails the run; the input that caused it is left in BUILD_DIR/fuzz-artifacts/
# and replays with: BUILD_DIR/tests/fuzz/fuzz_<target> <that file>.
# New inputs the targets find go to BUILD_DIR/fuzz-corpus/, never into the
# tree.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
builddir="$1"
seconds="${2:-8}"
artifacts="$builddir/fuzz-artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp"

failed=()
summary=()
for program in "$builddir"/tests/fuzz/fuzz_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name="$(basename "$program")"
  target="${name#fuzz_}"
  work="$builddir/fuzz-corpus/$target"
  mkdir -p "$work"
  log="$builddir/fuzz-$target.log"
  seeds="$top/tests/fuzz/corpus/$target"
  options=()
  # Targets fed SQL texts get the words of those texts.
  if compgen -G "$seeds/*.sql" >/dev/null; then
    options+=(-dict="$top/tests/fuzz/sql.dict")
  fi
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "${options[@]}" \
    "$work" "$seeds" >"$log" 2>&1
  status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  summary+=("$(printf '%-16s %8s executions in %s s' "$target" "${runs:-?}" "$seconds")")
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    echo "=== fuzz target $target failed (exit $status); the end of $log:"
    tail -40 "$log"
  fi
done
echo "Fuzz targets:"
printf '  %s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "Failed: ${failed[*]}; reproducers in $artifacts"
  exit 1
fi
