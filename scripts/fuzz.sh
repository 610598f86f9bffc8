#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each one for SECONDS (default 60).
#
#   bash scripts/fuzz.sh [SECONDS]
#
# Each target starts from its seeds in fuzz/corpus/<target>/ (read, never
# written) and keeps what it finds worth keeping in build/fuzz/corpus/<target>/,
# so later runs go on from there. A crash, a leak, a sanitizer report, a
# broken property, a timeout or running out of memory is a finding: the input
# goes to build/fuzz/findings/<target>/ and the script fails. One summary line
# per target: executions, seconds, findings. NUXO_FUZZ_PRESET names another
# preset to build them with (scripts/test.sh uses fuzz-ci).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2;; esac

# A tmpfs, when there is one, spares the disk the targets' many small files.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

preset=${NUXO_FUZZ_PRESET:-fuzz}
cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j"$(nproc)" || exit 1

# target, the longest input, extra flags
targets=(
  "png_fuzz 65536 -dict=fuzz/png.dict"
  "profile_fuzz 8192"
  "catalogue_fuzz 8192"
  "pointer_fuzz 16384"
)
status=0
for entry in "${targets[@]}"; do
  set -- $entry
  name=$1 maxlen=$2; shift 2
  seeds=fuzz/corpus/${name%_fuzz}
  corpus=build/fuzz/corpus/$name
  findings=build/fuzz/findings/$name
  log=build/fuzz/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  "build/$preset/bin/$name" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "$seeds" >"$log" 2>&1
  code=$?
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1)
  found=$(find "$findings" -type f | wc -l)
  echo "$name: ${runs:-0} executions in ${seconds} s, $found finding(s)$([ $code -ne 0 ] && echo ", exit $code, see $log")"
  if [ $code -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -E '^(==[0-9]+==ERROR|SUMMARY|property broken|.*runtime error)' "$log" | head -5
  fi
done
exit $status
