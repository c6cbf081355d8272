#!/usr/bin/env bash
# Runs handsim-exact with each row of a table of options, as a user would:
#   exact_options_test.sh COMMAND...
# A row gives the options, the exit status expected, and a pattern that standard
# output (status 0) or standard error (status 2) must hold; bad input must also
# leave standard output empty. Exit status 0: passed; 1: failed.
set -u
command=("$@")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# Standard error without what Wine itself says there.
errors_of() { grep -Ev '^wine: |^[0-9a-f]{4}:(err|fixme|warn|trace):' "$1" | tr -d '\r'; }

check() {  # status, pattern, options...
    local want=$1 pattern=$2
    shift 2
    "${command[@]}" "$@" >"$dir/out" 2>"$dir/err" </dev/null
    local status=$? out err
    out=$(tr -d '\r' <"$dir/out")
    err=$(errors_of "$dir/err")
    local where="handsim-exact $*"
    if [[ $status -ne $want ]]; then
        echo "FAIL: $where: exit status $status, expected $want; stderr: $err"
        failures=$((failures + 1))
    elif [[ $want -eq 0 ]] && ! grep -Eq -- "$pattern" <<<"$out"; then
        echo "FAIL: $where: standard output lacks /$pattern/:"; echo "$out" | head -30
        failures=$((failures + 1))
    elif [[ $want -eq 2 ]] && { [[ -n $out ]] || ! grep -Eq -- "$pattern" <<<"$err"; }; then
        echo "FAIL: $where: expected nothing on standard output and /$pattern/ on standard error;"
        echo "  output: $(head -3 <<<"$out")"; echo "  error: $err"
        failures=$((failures + 1))
    fi
}

# Answers. The figures of the 50-card game were computed independently with exact
# rationals; the simulated counts are those of the plain model of the rules for the seed.
check 0 '^  --need A\[,B\[,C\]\]'                      --help
check 0 '^handsim-exact [0-9]+\.[0-9]+\.[0-9]+ \(engine: (avx512|avx2|portable)\)$' --version
check 0 'with the redraw chain +0\.389194436168 +0\.389440237617'
check 0 'with the redraw chain +0\.389194436168 '         --need 8,4,10 --keep 2 --deck 60 --hand 7
check 0 'opening hand alone +0\.254159728646 '             --need 8,4 --keep 3 --deck 50 --hand 6
check 0 'with the redraw chain +0\.619348810146 '          --need 8,4 --keep 3 --deck 50 --hand 6
check 0 '^  good hand of 6 cards'                           --hand 6
check 0 'modulo 40, so positions 0 to 7'                   --need 4,4,8 --deck 40
check 0 'with the redraw chain +0\.000000000000 +0\.000000000000' --need 8,0,10
check 0 '^simulated: 77675 good of 200000 trials, seed 5: 0\.388375000000, -0\.98 standard deviations from this program.s draw$' --trials 200000 --seed 5
check 0 '^simulated: 124002 good of 200000 trials, seed 5: 0\.620010000000, ' --need 8,4 --keep 3 --deck 50 --hand 6 --trials 200000 --seed 5
check 0 '^simulated: [0-9]+ good of 1000 trials, seed [0-9]+: '  --trials 1000
check 0 '^simulated: [01] good of 1 trial, seed 0: '             --trials 1 --seed 0
check 0 '^  kind 0 +none$'                                        --need 20,20,20 --keep 0
check 0 'with the redraw chain +1\.000000000000 +1\.000000000000' --need 1 --keep 58

# Bad input: the message names the option and the problem.
check 2 'not expected: --bogus'                 --bogus
check 2 'not expected: extra'                   extra
check 2 '^handsim-exact: --need: .*missing'      --need
check 2 '^handsim-exact: .*--need.*x'            --need x
check 2 '^handsim-exact: .*--keep.*1\.5'         --keep 1.5
check 2 '^handsim-exact: --need: .*1 to 3 kinds, not 4' --need 1,2,3,4
check 2 '^handsim-exact: --need: .*negative'     --need 8,-4,10
check 2 '^handsim-exact: --keep: .*negative'     --keep -1
check 2 '^handsim-exact: --need: .*at most 60'   --need 2147483647,2147483647,2
check 2 '^handsim-exact: --keep: .*never end'    --need 0 --keep 58
check 2 '^handsim-exact: --deck: .*at most 60'   --deck 61
check 2 '^handsim-exact: --deck: .*negative'     --deck -60
check 2 '^handsim-exact: --deck: .*24 cards'     --deck 20
check 2 '^handsim-exact: --deck: .*opening hand' --need 1 --keep 0 --deck 5 --hand 6
check 2 '^handsim-exact: --hand: .*3 to 7'       --hand 2
check 2 '^handsim-exact: --hand: .*3 to 7'       --hand 8
check 2 '^handsim-exact: --trials: 0 is not in 1 to 2000000000'          --trials 0
check 2 '^handsim-exact: --trials: 2000000001 is not in 1 to 2000000000' --trials 2000000001
check 2 '^handsim-exact: --trials: .*draws [0-9]+ random values'  --need 0 --keep 53 --trials 1000
check 2 '^handsim-exact: .*--trials.*x'          --trials x
check 2 '^handsim-exact: --seed requires --trials' --seed 5
check 2 '^handsim-exact: --seed: -1 is not in 0 to 4294967295'         --trials 10 --seed -1
check 2 '^handsim-exact: --seed: 4294967296 is not in 0 to 4294967295' --trials 10 --seed 4294967296
# Values that are not plain whole numbers, and empty ones, never stand for a number.
check 2 '^handsim-exact: --need: .*missing'      --need ""
check 2 "^handsim-exact: --need: '8,,4': a count is missing" --need 8,,4
check 2 '^handsim-exact: --need: .*1 to 3 kinds'  --need 8,4,10,
check 2 "^handsim-exact: --keep: '' is not a whole number"    --keep ""
check 2 "^handsim-exact: --keep: '0x3' is not a whole number" --keep 0x3
check 2 "^handsim-exact: --deck: ' 40' is not a whole number" --deck " 40"
check 2 "^handsim-exact: --seed: '' is not a whole number"    --trials 10 --seed ""
check 2 '^handsim-exact: --need: .*received 2'  --need 8 --need 4

((failures == 0)) || exit 1
echo "exact_options: 0 failures"
