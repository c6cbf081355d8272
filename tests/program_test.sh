#!/usr/bin/env bash
# Runs the built program as a user would: the exact report bytes, the exit status,
# and a clear failure when the report cannot be written.
set -u
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$exe" >"$dir/out" 2>"$dir/err"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status, expected 0"
[[ -s "$dir/err" ]] && fail "unexpected standard error: $(cat "$dir/err")"
count=$(sed -n 's/^ total : \([0-9]*\) tests bons sur 10000000$/\1/p' "$dir/out")
if [[ -z $count ]]; then
    fail "report not recognised: $(od -c "$dir/out" | head -5)"
else
    printf '\n total : %d tests bons sur 10000000' "$count" >"$dir/expected"
    cmp -s "$dir/out" "$dir/expected" || fail "report bytes differ: $(od -c "$dir/out" | head -5)"
    # The exact chance is 0.38944 (3,894,402 expected, standard deviation 1,542):
    # 3,880,000 to 3,910,000 leaves about 10 standard deviations on either side.
    ((count >= 3880000 && count <= 3910000)) || fail "count $count is far from 39 % of the trials"
fi

"$exe" >/dev/full 2>"$dir/err"
status=$?
[[ $status -eq 1 ]] || fail "full device: exit status $status, expected 1"
grep -q '^handsim: .*No space left on device' "$dir/err" || fail "full device: message was '$(cat "$dir/err")'"

"$exe" >&- 2>"$dir/err"
status=$?
[[ $status -eq 1 ]] || fail "closed output: exit status $status, expected 1"
grep -q '^handsim: .*Bad file descriptor' "$dir/err" || fail "closed output: message was '$(cat "$dir/err")'"

echo "program: $failures failures"
exit $((failures > 0))
