#!/usr/bin/env bash
# Runs the built program as a user would, one check at a time:
#   program_test.sh CHECK NEWLINE COMMAND...
# CHECK is one of report, seeds, full, closed; NEWLINE is lf, or crlf where the C
# runtime writes a newline as a carriage return and line feed (Windows); COMMAND
# runs the program (under an emulator such as Wine for a cross build).
# Exit status 0: passed; 1: failed; 77: the check cannot be made here (said why).
set -u
check=$1
newline=$2
shift 2
command=("$@")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIPPED: $*"; exit 77; }
# A run is stopped after a minute, or after HANDSIM_TEST_SECONDS where the tests set
# it (under QEMU, which runs the program far slower).
limit=${HANDSIM_TEST_SECONDS:-60}

under_wine=false
[[ $(basename "${command[0]}") == wine* ]] && under_wine=true

# Standard error without what Wine itself says there (set WINEDEBUG=-all to keep it short).
program_errors() {
    if $under_wine; then
        grep -Ev '^wine: |^[0-9a-f]{4}:(err|fixme|warn|trace):|wine32|multiarch|dpkg --add-architecture|apt-get (update|install)' "$1"
    else
        cat "$1"
    fi
}

# The count of a report, or nothing when the report is not exactly the line.
report_count() {
    local count
    count=$(tr -d '\r' <"$1" | sed -n 's/^ total : \([0-9]*\) tests bons sur 10000000$/\1/p')
    [[ -n $count ]] || return 0
    if [[ $newline == crlf ]]; then
        printf '\r\n total : %d tests bons sur 10000000' "$count" >"$dir/expected"
    else
        printf '\n total : %d tests bons sur 10000000' "$count" >"$dir/expected"
    fi
    cmp -s "$1" "$dir/expected" && echo "$count"
}

case $check in
report)
    timeout "$limit" "${command[@]}" >"$dir/out" 2>"$dir/err"
    status=$?
    [[ $status -eq 0 ]] || fail "exit status $status, expected 0"
    errors=$(program_errors "$dir/err")
    [[ -z $errors ]] || fail "unexpected standard error: $errors"
    count=$(report_count "$dir/out")
    if [[ -z $count ]]; then
        fail "report not exactly the line ($newline): $(od -c "$dir/out" | head -5)"
    else
        # The exact chance is 0.38944 (3,894,402 expected, standard deviation 1,542):
        # 3,880,000 to 3,910,000 leaves about 10 standard deviations on either side.
        ((count >= 3880000 && count <= 3910000)) || fail "count $count is far from 39 % of the trials"
    fi
    ;;
seeds)
    # Each run seeds itself from a clock: three runs that all print the same count
    # would mean the seed does not change (equal counts by chance: well under 1 in 10^6).
    counts=()
    for run in 1 2 3; do
        timeout "$limit" "${command[@]}" >"$dir/out" 2>/dev/null || fail "run $run: exit status $?"
        counts+=("$(report_count "$dir/out")")
    done
    [[ -n ${counts[0]} ]] || fail "report not recognised: $(od -c "$dir/out" | head -5)"
    [[ ${counts[0]} == "${counts[1]}" && ${counts[1]} == "${counts[2]}" ]] && fail "three runs all printed ${counts[0]}"
    echo "counts: ${counts[*]}"
    ;;
full)
    [[ -w /dev/full ]] || skip "no /dev/full on this system"
    $under_wine && skip "Wine reports writes to /dev/full as done, so the program cannot see them fail"
    timeout "$limit" "${command[@]}" >/dev/full 2>"$dir/err"
    status=$?
    [[ $status -eq 1 ]] || fail "full device: exit status $status, expected 1"
    grep -q '^handsim: .*No space left on device' "$dir/err" || fail "full device: message was '$(cat "$dir/err")'"
    ;;
closed)
    timeout "$limit" "${command[@]}" >&- 2>"$dir/err"
    status=$?
    [[ $status -eq 1 ]] || fail "closed output: exit status $status, expected 1"
    program_errors "$dir/err" | grep -q '^handsim: .*Bad file descriptor' ||
        fail "closed output: message was '$(cat "$dir/err")'"
    ;;
*)
    echo "unknown check: $check"
    exit 1
    ;;
esac

echo "program $check: $failures failures"
exit $((failures > 0))
