#!/usr/bin/env bash
# End-to-end checks of the shipped program: the release zip unpacked under
# build/, started under Wine on a display of its own as a user would start
# it, driven with xdotool and watched with screenshots.
#
#   bash scripts/e2e-test.sh [--list] [PATTERN...]
#
# Each check is a script in scripts/e2e/checks/, named by its file name less
# the leading number (which only sets the order), and runs in a process of
# its own from a known state (scripts/e2e/lib.sh, check_begin), so that any
# of them runs alone or in any order. With PATTERNs only the checks whose
# names match one of them run, in the order of the patterns, a pattern being
# a shell pattern for the whole name: `alt-z` runs that check, `escape*`
# escape-in-control, `*start*` every check with "start" in its name.
# --list prints the names of the checks (those the PATTERNs match, if any)
# and what each one checks.
#
# Prints one line per result ("ok N - name", "not ok N - name (why)", with
# "# SKIP why" behind the ones that cannot pass under Wine), then as its last
# line "N passed, N failed". Exits non-zero when a result failed. Each
# check's screenshots and Wine log go to out/e2e/<check>/.
#
# Builds the package first (scripts/package.sh), and the test helper
# WindowLayout.exe with it, that tells the checks where the program's
# windows and controls are, unless NUXO_E2E_NO_PACKAGE=1 (then both are
# taken as they were built). Both come from the preset NUXO_WIN64_PRESET
# (default win64).
# Takes the Wine prefix's lock like every user of the prefix; once it holds
# it, gives each check at most NUXO_E2E_CHECK_BUDGET seconds (default 120)
# and the whole run NUXO_E2E_BUDGET (default 360). A check over its budget is
# ended and counts as failed, and so does each check left unrun when the
# run's budget is spent.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
export E2E_REPO=$PWD
checks_dir=$E2E_REPO/scripts/e2e/checks
# shellcheck source=scripts/e2e/lib.sh
source "$E2E_REPO/scripts/e2e/lib.sh"

usage() { sed -n '6p' "$0" | sed 's/^#  *//'; }
check_name() { basename "$1" .sh | sed 's/^[0-9]*-//'; }
check_about() { sed -n '2s/^# *//p' "$1"; }
# A check that works on the program needs the Wine session; the others
# (the package's contents) do not.
check_needs_wine() { grep -q '^check_begin' "$1"; }

# ---------------------------------------------------------------- the choice

list=0 patterns=()
for arg in "$@"; do
    case $arg in
        --list) list=1 ;;
        -h | --help) echo "usage: $(usage)"; exit 0 ;;
        -*) echo "e2e-test: unknown option $arg; usage: $(usage)" >&2; exit 2 ;;
        *) patterns+=("$arg") ;;
    esac
done
all=("$checks_dir"/[0-9]*.sh)
# The chosen checks in the order of the patterns that first match them.
chosen=()
[ "${#patterns[@]}" = 0 ] && chosen=("${all[@]}")
for p in "${patterns[@]}"; do
    matched=0
    for file in "${all[@]}"; do
        # shellcheck disable=SC2053
        [[ $(check_name "$file") == $p ]] || continue
        matched=1
        [[ " ${chosen[*]} " == *" $file "* ]] || chosen+=("$file")
    done
    [ "$matched" = 1 ] || { echo "e2e-test: no check's name matches '$p' (--list shows them)" >&2; exit 2; }
done
if [ "$list" = 1 ]; then
    for file in "${chosen[@]}"; do printf '%-20s %s\n' "$(check_name "$file")" "$(check_about "$file")"; done
    exit 0
fi

# ---------------------------------------------------------------- the run

export E2E_OUT=$E2E_REPO/out/e2e
mkdir -p "$E2E_OUT" "$E2E_REPO/build"
export E2E_WORK
E2E_WORK=$(mktemp -d "$E2E_REPO/build/e2e.XXXXXX")
export E2E_RESULTS=$E2E_WORK/results
: >"$E2E_RESULTS"
finish() {
    session_end
    rm -rf "$E2E_WORK"
}
trap finish EXIT
trap 'echo "e2e: stopped" >&2; exit 124' INT TERM
give_up() {  # name, why: the run cannot go on
    not_ok "$1" "$2"
    summary
    exit 1
}

preset=${NUXO_WIN64_PRESET:-win64}
if [ "${NUXO_E2E_NO_PACKAGE:-0}" != 1 ]; then
    bash scripts/package.sh >/dev/null || give_up "the package builds" "scripts/package.sh failed"
    cmake --build --preset "$preset" --target WindowLayout >/dev/null ||
        give_up "the test helper WindowLayout.exe builds" "cmake --build --preset $preset --target WindowLayout failed"
fi
export E2E_WINDOW_LAYOUT=$E2E_REPO/build/$preset/bin/WindowLayout.exe
[ -f "$E2E_WINDOW_LAYOUT" ] || E2E_WINDOW_LAYOUT=""
zip=$E2E_REPO/build/NuxoCursor-win64.zip
staged=$E2E_REPO/build/package/NuxoCursor
export E2E_RELEASE=$E2E_WORK/release/NuxoCursor
if [ -f "$zip" ]; then
    python3 -m zipfile -e "$zip" "$E2E_WORK/release"
elif [ -d "$staged" ]; then
    mkdir -p "$E2E_WORK/release" && cp -r "$staged" "$E2E_RELEASE"
fi

wine_needed=0
for file in "${chosen[@]}"; do check_needs_wine "$file" && wine_needed=1; done
if [ "$wine_needed" = 1 ]; then
    [ -f "$E2E_RELEASE/NuxoCursor.exe" ] ||
        give_up "the release package holds the program" "no NuxoCursor.exe in ${zip#"$E2E_REPO"/}"
    session_start || give_up "a Wine session to run the program in" "$E2E_SESSION_WHY"
fi

budget=${NUXO_E2E_BUDGET:-360}
check_budget=${NUXO_E2E_CHECK_BUDGET:-120}
end=$((SECONDS + budget))
last=${chosen[${#chosen[@]} - 1]}
for file in "${chosen[@]}"; do
    name=$(check_name "$file")
    left=$((end - SECONDS))
    if [ "$left" -le 0 ]; then
        not_ok "$name" "not run: the run's budget of $budget s was spent"
        continue
    fi
    [ "$left" -lt "$check_budget" ] || left=$check_budget
    before=$(wc -l <"$E2E_RESULTS") t0=$SECONDS
    E2E_CHECK=$name timeout --kill-after=5 "$left" bash "$file"
    rc=$?
    echo "# $name: $((SECONDS - t0)) s"
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        not_ok "$name" "ended after its budget of $left s"
    elif [ "$(wc -l <"$E2E_RESULTS")" = "$before" ]; then
        not_ok "$name" "ended with exit code $rc before reporting a result"
    fi
    [ "$wine_needed" = 1 ] && [ "$file" != "$last" ] && session_reset
done

summary
[ "$(results_count fail)" = 0 ]
