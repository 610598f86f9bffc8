#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each one for SECONDS (default 60).
#
#   bash scripts/fuzz.sh [SECONDS]
#
# The targets, the longest input each is given and their flags are those of
# fuzz/targets.txt (NUXO_FUZZ_TARGETS, names separated by blanks, runs only
# some of them). Each starts from its seeds in fuzz/corpus/<corpus>/ (read,
# never written) and keeps what it finds worth keeping in
# build/fuzz/corpus/<target>/, so later runs go on from there. A crash, a
# leak, a sanitizer report, a broken property, a timeout or running out of
# memory is a finding: the input goes to this run's own folder,
# build/fuzz/findings/<target>/<run>/, kept there for reading, and the script
# fails. Only this run's findings count: those of earlier runs stay where they
# are and fail nothing. One summary line per target: executions, seconds,
# findings. NUXO_FUZZ_PRESET names another preset to build the targets with
# (scripts/test.sh uses fuzz-ci).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2;; esac

# A tmpfs, when there is one, spares the disk the targets' many small files.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

preset=${NUXO_FUZZ_PRESET:-fuzz}
cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j"$(nproc)" || exit 1

run=$(date -u +%Y%m%d-%H%M%S)-$$
wanted=${NUXO_FUZZ_TARGETS:-}
status=0
ran=0
while read -r name maxlen flags; do
    case $name in ''|'#'*) continue;; esac
    if [ -n "$wanted" ] && [[ " $wanted " != *" $name "* ]]; then continue; fi
    ran=$((ran + 1))
    seeds=fuzz/corpus/${name%_fuzz}
    corpus=build/fuzz/corpus/$name
    findings=build/fuzz/findings/$name/$run
    log=build/fuzz/logs/$name.log
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    # shellcheck disable=SC2086 # the flags are words
    "build/$preset/bin/$name" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" $flags "$corpus" "$seeds" </dev/null >"$log" 2>&1
    code=$?
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1)
    found=$(find "$findings" -type f | wc -l)
    [ "$found" -eq 0 ] && rmdir "$findings"
    echo "$name: ${runs:-0} executions in ${seconds} s, $found finding(s)$([ "$found" -ne 0 ] && echo " in $findings/")$([ $code -ne 0 ] && echo ", exit $code, see $log")"
    if [ $code -ne 0 ] || [ "$found" -ne 0 ]; then
        status=1
        grep -E '^(==[0-9]+==ERROR|SUMMARY|property broken|.*runtime error)' "$log" | head -5
    fi
done < fuzz/targets.txt
if [ "$ran" -eq 0 ]; then
    echo "scripts/fuzz.sh: no target of fuzz/targets.txt is named by NUXO_FUZZ_TARGETS='$wanted'" >&2
    exit 2
fi
exit $status
