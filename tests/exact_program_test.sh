#!/usr/bin/env bash
# Runs handsim-exact:   exact_program_test.sh CHECK COMMAND...
# CHECK figures: exit status 0 and every row of the table, each figure of both laws
# (uniform, then the program's) under its column's head. CHECK full: status 1 when the figures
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
    timeout 60 "${command[@]}" >/dev/full 2>/dev/null
    status=$?
    [[ $status -eq 1 ]] || { echo "FAIL: full device: exit status $status, expected 1"; exit 1; }
    echo "exact_program full: 0 failures"
    exit 0
fi

raw=$(timeout 60 "${command[@]}" --details 2>/dev/null)
status=$?
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status, expected 0"; exit 1; }
out=$(tr -d '\r' <<<"$raw")

# Every line of the table from its column heads on, in order: a section's title, or
# a row's label, uniform figure and program figure. The figures were computed apart
# from the program, in exact rationals from the rules as README.md states them, by
# tests/exact_rationals.py (its game "original"); they agree with docs/performance.md's
# "What to expect of the original game".
want='
opening hand alone                  | 0.160878484518     | 0.160997458978
with the redraw chain               | 0.389194436168     | 0.389440237617
expected count of 10000000 trials   | 3891944.362        | 3894402.376
99.9 % of runs count                | 3886871 to 3897017 | 3889329 to 3899476
Where a trial ends:
good hand of 7 cards                | 0.200036465574     | 0.200168583683
good hand of 6 cards                | 0.106350036535     | 0.106413572647
good hand of 5 cards                | 0.053509040768     | 0.053540433976
good hand of 4 cards                | 0.022897996631     | 0.022912272336
good hand of 3 cards                | 0.006400896661     | 0.006405374974
uncounted (next hand of 2 cards)    | 0.610805563832     | 0.610559762383
What a trial draws on average:
hands, the 2-card hand included     | 5.068178854951     | 5.066769419162
generator values, repeats included  | 25.859999951593    | 25.853936876122
'
# A row is two spaces, the label, then each figure right-aligned under the end of
# its head, two spaces at least before it. Figures with decimals may differ from
# the wanted ones by 5e-11 (the sums in double), by one in their last place, or
# both; ranges must match exactly.
report=$(awk -v want="$want" '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    function number(s) { return s ~ /^[0-9]+\.[0-9]+$/ }
    function agree(got, w,    d, places) {
        if (!number(got) || !number(w)) return got == w
        places = length(w) - index(w, ".")
        d = got - w
        return d >= -(5e-11 + 10 ^ -places) && d <= 5e-11 + 10 ^ -places
    }
    BEGIN {
        n = split(want, lines, "\n")
        for (i = 1; i <= n; i++) if (lines[i] != "") wanted[++rows] = lines[i]
    }
    !started && /uniform/ && /program/ {
        started = 1
        uniform_end = index($0, "uniform") + length("uniform") - 1
        program_end = index($0, "program") + length("program") - 1
        next
    }
    !started || $0 == "" { next }
    {
        line = $0
        if (++seen > rows) { print "a line beyond the table: \"" line "\""; next }
        m = split(wanted[seen], w, "|")
        if (m == 1) {
            if (line != trim(w[1])) print "expected the title \"" trim(w[1]) "\", got \"" line "\""
            next
        }
        label = trim(w[1]); u = trim(w[2]); p = trim(w[3])
        # The fields between runs of two spaces or more: "", the label, the figures.
        f = split(line, got, /   */)
        before_program = line
        sub(/   *[^ ]+( [^ ]+)*$/, "", before_program)
        if (f != 4 || got[1] != "" || substr(line, 1, 2) != "  " || substr(line, 3, 1) == " ") {
            print label ": not two spaces, a label and two figures each after two spaces or more: \"" line "\""
        } else if (length(line) != program_end || length(before_program) != uniform_end) {
            print label ": the figures do not end under their heads (columns " uniform_end " and " program_end "): \"" line "\""
        } else if (got[2] != label) {
            print "expected the row \"" label "\", got \"" got[2] "\""
        } else if (!agree(got[3], u) || !agree(got[4], p)) {
            print label ": expected " u " and " p ", got " got[3] " and " got[4]
        }
    }
    END {
        if (!started) print "no line with the column heads uniform and program"
        else if (seen < rows) print "the table ends after " seen " of its " rows " lines"
    }' <<<"$out")
if [[ -n $report ]]; then
    sed 's/^/FAIL: /' <<<"$report"
    echo "$out"
    exit 1
fi
echo "exact_program figures: 0 failures"
