#!/usr/bin/env bash
# Runs handsim-exact: exit status 0, both laws' chances, in order, to 10 digits,
# and status 1 when the figures cannot be written.
set -u
out=$("$1") || { echo "FAIL: exit status $?"; exit 1; }
got=$(awk '/opening hand alone|with the redraw chain/ { print $NF }' <<<"$out" | tr '\n' ' ')
want="0.1608784845 0.3891944362 0.1609974590 0.3894402376"
awk -v got="$got" -v want="$want" 'BEGIN {
    n = split(got, g, " "); split(want, w, " ")
    if (n != 4) exit 1
    for (i = 1; i <= 4; i++) { d = g[i] - w[i]; if (d < -5e-11 || d > 5e-11) exit 1 }
}' || { echo "FAIL: expected $want, got: $got"; echo "$out"; exit 1; }
"$1" >/dev/full 2>/dev/null
status=$?
[[ $status -eq 1 ]] || { echo "FAIL: full device: exit status $status, expected 1"; exit 1; }
echo "exact_program: 0 failures"
