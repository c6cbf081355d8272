#!/usr/bin/env bash
# Runs handsim-exact:   exact_program_test.sh CHECK COMMAND...
# CHECK figures: exit status 0 and the figures of both laws (uniform, then the
# program's) on their lines to 10 digits. CHECK full: status 1 when the figures
# cannot be written. Exit status 0: passed; 1: failed; 77: cannot be checked here.
set -u
check=$1
shift
command=("$@")

if [[ $check == full ]]; then
    [[ -w /dev/full ]] || { echo "SKIPPED: no /dev/full on this system"; exit 77; }
    if [[ $(basename "${command[0]}") == wine* ]]; then
        echo "SKIPPED: Wine reports writes to /dev/full as done, so the program cannot see them fail"
        exit 77
    fi
    "${command[@]}" >/dev/full 2>/dev/null
    status=$?
    [[ $status -eq 1 ]] || { echo "FAIL: full device: exit status $status, expected 1"; exit 1; }
    echo "exact_program full: 0 failures"
    exit 0
fi

raw=$("${command[@]}" 2>/dev/null)
status=$?
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status, expected 0"; exit 1; }
out=$(tr -d '\r' <<<"$raw")
figures() { awk -v label="$1" 'index($0, label) { print $(NF - 1), $NF }' <<<"$out"; }
failures=0
# Independently computed figures; "-" where there is none to compare with.
check() {  # label, uniform, program
    local got
    got=$(figures "$1")
    awk -v got="$got" -v want="$2 $3" 'BEGIN {
        n = split(got, g, " "); split(want, w, " ")
        if (n != 2) exit 1
        for (i = 1; i <= 2; i++) { if (w[i] == "-") continue; d = g[i] - w[i]; if (d < -5e-11 || d > 5e-11) exit 1 }
    }' || { echo "FAIL: $1: expected $2 $3, got '$got'"; failures=$((failures + 1)); }
}
check "opening hand alone" 0.1608784845 0.1609974590
check "with the redraw chain" 0.3891944362 0.3894402376
check "good hand of 7 cards" 0.2000364656 -
check "generator values" 25.8599999516 25.8539368761
check "uncounted" 0.6108055638 -
((failures == 0)) || { echo "$out"; exit 1; }
echo "exact_program figures: 0 failures"
