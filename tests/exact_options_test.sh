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
    # A run that takes a minute is taken for one that never ends (status 124).
    timeout 60 "${command[@]}" "$@" >"$dir/out" 2>"$dir/err" </dev/null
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
check 0 '^handsim-exact [0-9]+\.[0-9]+\.[0-9]+ \(engine: (avx512|avx2|neon|plain)\)$' --version
check 0 'with the redraw chain +0\.389194436168 +0\.389440237617' --details
check 0 'with the redraw chain +0\.389194436168 '         --need 8,4,10 --keep 2 --deck 60 --hand 7 --details
check 0 'opening hand alone +0\.254159728646 '             --need 8,4 --keep 3 --deck 50 --hand 6 --details
check 0 'with the redraw chain +0\.619348810146 '          --need 8,4 --keep 3 --deck 50 --hand 6 --details
check 0 '^  good hand of 6 cards'                           --hand 6 --details
check 0 'modulo 40, so positions 0 to 7'                   --need 4,4,8 --deck 40 --details
check 0 'with the redraw chain +0\.000000000000 +0\.000000000000' --need 8,0,10 --details
check 0 '^simulated: 77675 good of 200000 trials, seed 5: 0\.388375000000, -0\.98 standard deviations from this program.s draw$' --trials 200000 --seed 5
check 0 '^simulated: 124002 good of 200000 trials, seed 5: 0\.620010000000, ' --need 8,4 --keep 3 --deck 50 --hand 6 --trials 200000 --seed 5
check 0 '^simulated: [0-9]+ good of 1000 trials, seed [0-9]+: '  --trials 1000
check 0 '^simulated: [01] good of 1 trial, seed 0: '             --trials 1 --seed 0
check 0 '^  other cards +none$'                                   --need 20,20,20 --keep 0 --details
check 0 'with the redraw chain +1\.000000000000 +1\.000000000000' --need 1 --keep 58 --details

# --engine runs the simulation on a path of the user's choice: every path counts the
# same, the fastest (which --version names) as the plain loop, on any processor.
fastest=$("${command[@]}" --version 2>/dev/null | tr -d '\r' | sed -n 's/.*(engine: \(.*\))$/\1/p')
check 0 '^simulated: 77675 good of 200000 trials, seed 5: ' --trials 200000 --seed 5 --engine plain
check 0 '^simulated: 77675 good of 200000 trials, seed 5: ' --trials 200000 --seed 5 --engine "$fastest"
check 0 '^simulated: 124002 good of 200000 trials, seed 5: ' --need 8,4 --keep 3 --deck 50 --hand 6 --trials 200000 --seed 5 --engine=plain
# It says which path ran: the one asked for, or the plain loop where that builds no
# table for the game (four groups: none does).
check 0 '^engine path: plain$' --trials 1000 --seed 5 --engine plain
# The plain loop's former name still asks for it.
check 0 '^engine path: plain$' --trials 1000 --seed 5 --engine portable
check 0 "^engine path: $fastest\$" --trials 1000 --seed 5 --engine "$fastest"
four_groups=(--group a=4 --group b=4 --group c=4 --group d=4 --trials 1000 --seed 5)
if [[ $fastest == plain ]]; then
    check 0 '^engine path: plain$' "${four_groups[@]}" --engine plain
else
    check 0 "^engine path: plain \\($fastest's kernels build no table for this game\\)\$" "${four_groups[@]}" --engine "$fastest"
fi
# Exactly 3 of a group, a game of the game's own codes: the AVX kernels build its
# table, and count what the plain loop counts.
exactly_three=(--group A=8 --group B=8 --group res=20 --good 'A>=1 B>=1 res=3' --trials 20000 --seed 5)
if [[ $fastest == avx512 || $fastest == avx2 ]]; then
    plain=$("${command[@]}" "${exactly_three[@]}" --engine plain 2>/dev/null | tr -d '\r' | grep '^simulated: ' | cut -d, -f1)
    check 0 "^engine path: $fastest\$" "${exactly_three[@]}" --engine "$fastest"
    check 0 "^$plain, seed 5: " "${exactly_three[@]}" --engine "$fastest"
fi
check 0 '^  --engine NAME'                                            --help
check 2 "^handsim-exact: --engine: 'sse2' is not an engine path; this processor runs ([a-z0-9-]+, )*([a-z0-9-]+ or )?plain$" --trials 10 --engine sse2
check 2 "^handsim-exact: --engine: 'Plain' is not an engine path" --trials 10 --engine Plain
check 2 '^handsim-exact: --engine: an engine path is for a simulation: give --trials too' --engine plain
check 2 '^handsim-exact: --engine: a value is missing'       --trials 10 --engine
check 2 '^handsim-exact: --engine: given more than once'     --trials 10 --engine plain --engine plain
# --threads spreads a simulation over threads, counting what one thread counts.
check 0 '^simulated: 116687 good of 300000 trials, seed 5: ' --trials 300000 --seed 5 --threads 1
check 0 '^simulated: 116687 good of 300000 trials, seed 5: ' --trials 300000 --seed 5 --threads 3
check 2 '^handsim-exact: --threads: 0 is not in 1 to 256$'   --trials 10 --threads 0
check 2 '^handsim-exact: --threads: 257 is not in 1 to 256$' --trials 10 --threads 257
check 2 '^handsim-exact: --threads: a number of threads is for a simulation: give --trials too' --threads 2

# Bad input: the message names the option and the problem.
check 2 'not expected: --bogus'                 --bogus
check 2 'not expected: extra'                   extra
check 2 '^handsim-exact: --need: .*missing'      --need
check 2 '^handsim-exact: .*--need.*x'            --need x
check 2 '^handsim-exact: .*--keep.*1\.5'         --keep 1.5
check 2 '^handsim-exact: --need: .*1 to 3 kinds, not 4' --need 1,2,3,4
check 2 '^handsim-exact: --need: .*negative'     --need 8,-4,10
check 2 '^handsim-exact: --keep: .*negative'     --keep -1
check 2 '^handsim-exact: --need: .*at most 100'  --need 2147483647,2147483647,2
check 2 '^handsim-exact: --keep: .*never end'    --need 0 --keep 58
check 2 '^handsim-exact: --deck: .*at most 100'  --deck 101
check 2 '^handsim-exact: --deck: .*negative'     --deck -60
check 2 '^handsim-exact: --deck: .*24 cards'     --deck 20
check 2 '^handsim-exact: --deck: .*opening hand' --need 1 --keep 0 --deck 5 --hand 6
check 2 '^handsim-exact: --hand: .*3 to 7'       --hand 2
check 2 '^handsim-exact: --hand: .*3 to 7'       --hand 8
check 2 '^handsim-exact: --trials: 0 is not in 1 to 2000000000'          --trials 0
check 2 '^handsim-exact: --trials: 2000000001 is not in 1 to 2000000000' --trials 2000000001
check 2 '^handsim-exact: --trials: .*draws [0-9]+ random values'  --need 0 --keep 53 --trials 1000
check 2 '^handsim-exact: .*--trials.*x'          --trials x
check 2 '^handsim-exact: --seed: .*give --trials' --seed 5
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
check 2 '^handsim-exact: --need: given more than once' --need 8 --need 4
# Turns: a goal by turn T, exact and simulated; the turns, play or draw and the goals
# are checked, each problem naming its option.
check 0 '^Chance of the goal by turn 4, on the draw: 62\.6 % of the hands kept \(15\.4 % of all trials\)$' --deck 40 --group lands=17 --good lands=2 --down-to 7 --turn 4 --on draw --goal "lands>=4"
check 0 '^  by turn 3 +85\.0 %$' --deck 40 --group lands=17 --good lands=2 --down-to 7 --turn 3 --on draw --goal "lands>=3"
check 0 '^simulated: [0-9]+ good of 100000 trials, seed 3: ' --group lands=24 --good "lands>=2" --turn 3 --goal "lands>=3" --trials 100000 --seed 3
check 2 '^handsim-exact: --turn: 0 is not a turn: a game.s turns run 1 to 20$' --group lands=17 --turn 0 --goal "lands>=1"
check 2 '^handsim-exact: --turn: 21 is not a turn' --group lands=17 --turn 21 --goal "lands>=1"
check 2 '^handsim-exact: --turn: a game with turns needs a goal' --group lands=17 --turn 3
check 2 '^handsim-exact: --goal: a goal is judged by a turn: give --turn' --group lands=17 --goal "lands>=3"
check 2 "^handsim-exact: --on: 'sideways': the player is on the play or on the draw" --group lands=17 --turn 3 --goal "lands>=3" --on sideways
check 2 '^handsim-exact: --turn: by turn 9 a kept hand draws 8 cards, and a deck of 12 cards holds 5 cards beside the opening hand$' --deck 12 --hand 7 --group lands=5 --turn 9 --goal "lands>=1"
check 2 '^handsim-exact: --goal: .*no group is named mana' --group lands=17 --turn 3 --goal "mana>=3"
# A cap on redraws: 0 to 100 of them.
check 2 '^handsim-exact: --redraws: -1 redraws: a trial takes 0 to 100 redraws$' --redraws -1
check 2 '^handsim-exact: --redraws: 101 redraws: a trial takes 0 to 100 redraws$' --redraws 101
check 2 "^handsim-exact: --redraws: 'one'" --redraws one
check 2 '^handsim-exact: --free: -1 free redraws: a trial has 0 to 100$' --free -1
check 2 '^handsim-exact: --free: 101 free redraws: a trial has 0 to 100$' --free 101
check 0 '^Chance of keeping a good hand: 39.7 % ' --deck 59 --group key=1 --good "key>=1" --redraw full --free 1 --down-to 5
# The same rule redraws until a hand is good: a game none of whose hands can be never ends.
check 2 '^handsim-exact: --redraw: under the same rule a trial redraws until a hand is good, and no opening hand of this game is' --group key=1 --good "key>=2" --redraw same
check 0 '^Redraws a trial takes, on average: 1.50$' --group key=4 --good "key>=1" --redraw same
# The partial rule mends the opening hand once: no down-to, cap or free redraws.
check 2 "^handsim-exact: --down-to: under the partial rule every hand keeps the opening hand's cards: no --down-to$" --group A=4 --group B=4 --good "A>=1 B>=1" --redraw partial --down-to 3
check 2 '^handsim-exact: --redraws: under the partial rule a trial mends its opening hand once: no cap on redraws$' --group A=4 --good "A>=1" --redraw partial --redraws 1
check 2 '^handsim-exact: --free: under the partial rule a trial mends its opening hand once: no free redraws$' --group A=4 --good "A>=1" --redraw partial --free 1
check 0 '^The opening hand alone is good in 39.9 %; every trial keeps a hand$' --group A=4 --good "A>=1" --redraw partial --turn 2 --goal "A>=1"
check 2 "^handsim-exact: --redraw: under the partial rule a failed hand may put back all 7 cards and draw as many, and a deck of 10 cards holds 3 cards beside the opening hand$" --deck 10 --group A=2 --good "A>=2" --redraw partial
check 2 '^handsim-exact: --turn: by turn 10 a mended hand draws up to 17 cards, and a deck of 20 cards holds 13 cards beside the opening hand$' --deck 20 --group A=4 --good "A>=1" --redraw partial --turn 10 --on draw --goal "A>=1"
check 0 '^Chance of keeping a good hand: 40.6 % ' --group A=4 --group B=4 --good "A>=1 B>=1" --redraw partial
# The best keep answers a goal by a turn, under the smaller and the full rules.
check 2 '^handsim-exact: --good: the best keep answers a goal by a turn: give --turn and --goal$' --group lands=17 --good best
check 2 '^handsim-exact: --turn: a game with turns needs a goal on the cards seen by then: give --goal$' --group lands=17 --good best --turn 3
check 2 '^handsim-exact: --good: best is given more than once$' --group lands=17 --good best --good Best --turn 3 --goal "lands>=3"
check 2 '^handsim-exact: --good: best keeps the hands that give the goal its best chance, in place of your own: give --compare to see both$' --group lands=17 --good "lands>=2" --good best --turn 3 --goal "lands>=3"
check 2 '^handsim-exact: --compare: it sets the best keep beside your own acceptable hands: give --good best$' --group lands=17 --good "lands>=2" --compare
check 2 '^handsim-exact: --compare: give your own acceptable hands with --good beside --good best$' --group lands=17 --good best --compare --turn 3 --goal "lands>=3"
check 2 '^handsim-exact: --redraw: the best keep is worked out under the smaller and the full rules, not yet the same rule$' --group lands=17 --good best --turn 3 --goal "lands>=3" --redraw same
check 2 '^handsim-exact: --redraws: the best keep is worked out without a cap on redraws, not yet with one$' --group lands=17 --good best --turn 3 --goal "lands>=3" --redraws 2
check 2 '^handsim-exact: --free: the best keep is worked out without free redraws, not yet with them$' --group lands=17 --good best --turn 3 --goal "lands>=3" --free 1
check 2 '^handsim-exact: --redraw-cards: with 4 cards to redraw every opening hand holds one, and none is good: a trial would never end$' --deck 10 --group A=1 --redraw-cards 4 --good "A>=2" --good best --compare --turn 1 --goal "A>=1"
check 2 "^handsim-exact: --compare: a sweep shows the best keep's chance for each count: give --compare without --sweep$" --deck 40 --group lands=17 --good "lands>=2" --good best --compare --turn 4 --on draw --goal "lands>=4" --sweep lands=15..17
check 0 '^Chance of the goal by turn 4, on the draw, keeping the best hands: 95.5 %$' --deck 40 --group lands=17 --good best --turn 4 --on draw --goal "lands>=4" --redraw full --down-to 4
check 0 '^With your own acceptable hands: 86.1 % of all trials$' --deck 40 --group lands=17 --good "lands>=2 lands<=5" --good best --compare --turn 4 --on draw --goal "lands>=4" --redraw full --down-to 4
# An acceptable hand at some numbers of cards kept: a number no judged hand keeps, or
# "any" beside other terms, is refused.
check 2 '^handsim-exact: --good: no hand is judged at 8 cards kept: the hands judged keep 3 to 7 cards$' --group lands=24 --good "8: any"
check 2 "^handsim-exact: --good: 'any lands>=2': any stands alone" --group lands=24 --good "any lands>=2"
check 2 "^handsim-exact: --good: '7x:': give the cards kept" --group lands=24 --good "7x: lands>=2"
check 0 '^              or at 5 to 6 cards kept: at least 1 lands$' --group lands=24 --good "7: lands>=2 lands<=5" --good "5-6: lands>=1" --details
check 0 '^Chance of keeping a good hand: 100 % ' --group lands=24 --good "7: lands>=2 lands<=5" --good "4: any" --redraw full --down-to 4


# Named groups, conditions, the full rule, down-to and decks up to 100 cards.
check 0 '^  groups +8 A, 8 B and 20 res cards$'   --group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2" --details
check 0 '^  good hand +at least 1 A, at least 1 B and at least 2 res$' --group A=8 --group B=8 --group res=20 --good "A>=1,B>=1,,res>=2" --details
check 0 '^              or exactly 2 C$'           --group A=4 --group B=4 --group C=4 --good "A>=1 B>=1" --good C=2 --details
check 0 '^  good hand +2 to 4 res and no sit$'     --group res=24 --group sit=6 --good "res>=2 res<=4 sit=0" --details
check 0 '^  redraw rule +full: every hand has 7 cards' --redraw full --details
check 0 '^  good hand, 5 cards kept '              --redraw full --down-to 5 --details
check 0 '^  uncounted \(next would keep 4 cards\) ' --redraw full --down-to 5 --details
check 0 '^  good hand of 1 card '                   --down-to 1 --details
check 0 '^  uncounted \(next hand of 0 cards\) '    --down-to 1 --details
# Down to 7 keeps only the 7-card hands, redrawn after a redraw card: the chance with
# the chain is the original game's chance to end good with 7 cards.
check 0 'with the redraw chain +0\.200036465574 +0\.200168583683' --down-to 7 --details
check 0 '^  never good +it asks for 3 A and the deck holds 2 cards of A, so every trial ends uncounted$' --group A=2 --good "A>=3" --details
check 0 'with the redraw chain +0\.000000000000 +0\.000000000000' --group A=2 --good "A>=3" --details
check 0 'modulo 100, so positions 0 to 67'     --deck 100 --details
check 0 '^simulated: [0-9]+ good of 1000 trials, seed 9: ' --deck 100 --group A=30 --group B=20 --good "A>=2 B>=1" --redraw full --down-to 4 --trials 1000 --seed 9
check 0 '^  --group NAME=COUNT'                    --help
check 0 '^  --good TERMS'                          --help
# Each limit on both sides: the largest valid value accepted, the next refused.
check 0 '^simulated: [01] good of 1 trial, seed 4294967295: ' --trials 1 --seed 4294967295
check 0 '^  deck +100 cards$'                       --deck 100 --details
check 0 '^  group +100 all cards$'                  --deck 100 --group all=100 --keep 0 --details
check 2 '^handsim-exact: --group: a deck holds at most 100 cards' --deck 100 --group all=101 --keep 0
check 0 '^  group +60 kind-1 cards$'                --need 60 --keep 0 --details
check 2 '^handsim-exact: --need: a deck of 60 cards cannot hold 61 cards$' --need 61 --keep 0
# The most groups a game has, as --help says, and as many groups as that and one more.
most_groups=$(timeout 60 "${command[@]}" --help 2>/dev/null | tr -d '\r' | sed -n 's/.*once for each group, 1 to \([0-9]*\),.*/\1/p')
if [[ -z $most_groups ]]; then
    echo "FAIL: --help names no most groups"
    failures=$((failures + 1))
    most_groups=1
fi
groups_of() { local i; for ((i = 1; i <= $1; ++i)); do printf -- '--group\ng%d=1\n' "$i"; done; }
mapfile -t most < <(groups_of "$most_groups")
mapfile -t over < <(groups_of $((most_groups + 1)))
check 0 "^  groups? +(1 g[0-9]+, )*(1 g[0-9]+ and )?1 g${most_groups} cards?$" "${most[@]}" --details
check 2 "^handsim-exact: --group: a game has 1 to ${most_groups} groups, not $((most_groups + 1))\$" "${over[@]}"
check 0 '^  group +1 abcdefghijklmnop card$'    --group abcdefghijklmnop=1 --details
check 2 '^handsim-exact: --group: .*at most 16 characters' --group abcdefghijklmnopq=1
check 0 '^              or exactly 8 A$'         --group A=8 --good A=1 --good A=2 --good A=3 --good A=4 --good A=5 --good A=6 --good A=7 --good A=8 --details
check 2 '^handsim-exact: --good: a game has 1 to 8 acceptable hands, not 9' --group A=8 --good A=1 --good A=2 --good A=3 --good A=4 --good A=5 --good A=6 --good A=7 --good A=8 --good A=0
check 0 'down to 1 card$'                           --down-to 1 --details
check 2 '^handsim-exact: --down-to: .*1 to 7 cards' --down-to 0
check 0 'down to 7 cards$'                          --down-to 7 --details
check 2 '^handsim-exact: --down-to: .*1 to 7 cards' --down-to 8
check 2 '^handsim-exact: --down-to: .*1 to 5 cards' --hand 5 --down-to 6
check 0 '^  opening hand +3 cards$'                  --hand 3 --details
check 0 '^  opening hand +7 cards$'                  --hand 7 --details
# Bad input of the new options.
check 2 "^handsim-exact: --group: 'A': give a name and a count" --group A
check 2 "^handsim-exact: --group: 'A=': the count is missing"  --group A=
check 2 "^handsim-exact: --group: 'A=x': 'x' is not a whole number" --group A=x
check 2 "^handsim-exact: --group: a group needs a name"    --group =8
check 2 "^handsim-exact: --group: a group's name starts with a letter: '1A'" --group 1A=3
check 2 "^handsim-exact: --group: a group's name holds letters, digits, '-' and '_' only: 'A.B'" --group A.B=3
check 2 "^handsim-exact: --group: two groups are named 'A'" --group A=3 --group A=4
check 2 '^handsim-exact: --group: a count of cards cannot be negative' --group A=-3
check 2 '^handsim-exact: --group: --need cannot be mixed with --group' --group A=8 --need 3
check 2 "^handsim-exact: --good: 'B>=1': no group is named B" --group A=8 --good "B>=1"
check 2 "^handsim-exact: --good: 'kind-4>=1': no group is named kind-4" --good "kind-4>=1"
check 2 '^handsim-exact: --good: an acceptable hand needs at least one term' --group A=8 --good ""
check 2 '^handsim-exact: --good: an acceptable hand needs at least one term' --group A=8 --good " , "
check 2 '^handsim-exact: --good: A: at least 3 and at most 2 cannot both hold' --group A=8 --good "A>=3 A<=2"
check 2 '^handsim-exact: --good: A: at least 3 and at most 2 cannot both hold' --group A=8 --good "A=3 A=2"
check 2 "^handsim-exact: --good: 'A>3': the relation is >=, <= or =" --group A=8 --good "A>3"
check 2 "^handsim-exact: --good: 'A': give a group and a count" --group A=8 --good "A"
check 2 "^handsim-exact: --good: '>=3': give a group and a count" --group A=8 --good ">=3"
check 2 "^handsim-exact: --good: 'A>=': '' is not a whole number" --group A=8 --good "A>="
check 2 "^handsim-exact: --good: 'A>=-1': a count of cards cannot be negative" --group A=8 --good "A>=-1"
check 2 "^handsim-exact: --redraw: 'half' is not a redraw rule: smaller, full, same or partial" --redraw half
check 2 '^handsim-exact: --redraw: given more than once' --redraw full --redraw full
check 2 '^handsim-exact: --down-to: a value is missing' --down-to
check 2 "^handsim-exact: --keep: .*never end"      --group A=0 --keep 54 --redraw full
check 2 '^handsim-exact: --group: a deck of 10 cards has room for 4 cards beside the groups before, not 6$' --deck 10 --group A=6 --group B=6
# Cards beyond the deck are blamed on what the player gave and would mend: the group
# that does not fit, the redraw cards, else the deck.
check 2 '^handsim-exact: --group: a deck of 40 cards cannot hold 41 cards$' --deck 40 --group lands=41
check 2 '^handsim-exact: --keep: a deck of 60 cards with 22 cards in its groups has room for 38 cards to redraw, not 50$' --group A=8 --group B=4 --group C=10 --keep 50
check 2 '^handsim-exact: --keep: a deck of 60 cards with 22 cards in its groups has room for 38 cards to redraw, not 50$' --keep 50
check 2 '^handsim-exact: --deck: a deck of 23 cards cannot hold the 24 cards of the groups and the redraw cards$' --deck 23
check 2 '^handsim-exact: --need: a deck of 60 cards with 59 cards in its groups has room for 1 card to redraw, not 2$' --need 59
# Redraw cards: the original game's 2 with --need, none with --group unless given.
check 0 '^  redraw cards   2 cards: '           --need 8,4 --details
check 0 '^  redraw cards   0 cards: '           --group A=8 --details
check 0 '^  redraw cards   2 cards: '           --group A=8 --keep 2 --details
check 0 '^  --redraw-cards K +Redraw cards: ' --help
check 0 '^ +--need, 0 with --group\.$' --help
check 2 '^handsim-exact: --redraw-cards: .*negative' --redraw-cards -1
check 2 '^handsim-exact: --keep: given more than once' --redraw-cards 1 --keep 2
# Spellings a player types: spaces around a relation, a rule in any case.
check 0 '^  good hand +2 to 4 lands$'             --deck 40 --group lands=17 --good "lands >= 2 lands<= 4" --details
check 0 '^  good hand +exactly 1 A$'              --group A=8 --good "A = 1" --details
check 0 '^  redraw rule +full: '                  --redraw Full --details
check 0 '^  redraw rule +smaller: '               --redraw SMALLER --details
# An unknown option names the nearest one, when one is near.
check 2 '^handsim-exact: not expected: --grup; did you mean --group\?$' --grup lands=17
check 2 '^handsim-exact: not expected: --tirals; did you mean --trials\?$' --tirals 1000
check 2 '^handsim-exact: not expected: --bogus$'  --bogus
check 2 '^handsim-exact: not expected: --detail; did you mean --details\?$' --detail

# The player's answer, printed by default: the game in words, singular and plural
# right, and the chances in percent (the figures above, rounded); --details the table.
check 0 '^Chance of keeping a good hand: 38\.9 % \(the opening hand alone: 16\.1 %\)$'
check 0 '^  a good hand of 7 cards  20\.0 %$'
check 0 '^  no good hand            61\.1 %$'
check 0 '^Redraws a trial takes, on average: 3\.46$'
check 0 '^17 lands in a 40-card deck, with no redraw cards; an opening hand of 7 cards\. A good hand$' --deck 40 --group lands=17 --good "lands>=2 lands<=4"
check 0 '^has at least 2 lands and no more than 4\. '  --deck 40 --group lands=17 --good "lands>=2 lands<=4"
check 0 '^1 land in a 60-card deck, with 1 redraw card ' --group lands=1 --good "lands=1" --keep 1
check 0 'A good hand has exactly 1 land\.'            --group lands=1 --good "lands=1" --keep 1
check 0 '^Chance of keeping a good hand: 0 % \(the opening hand alone: 0 %\)$' --need 8,0,10
check 0 '^Chance of keeping a good hand: 100 % '       --need 1 --keep 58
check 0 '^  a good hand, 5 cards kept '                --redraw full --down-to 5
check 0 '^  expected count of 200000 trials +77838\.887 +77888\.048$' --trials 200000 --seed 5 --details
# How many should I play? The chance for each count, the deck keeping its size, the
# count asked marked, and the fewest reaching a target (the figures of the game at
# each count asked alone, above: 17 lands give 99.7 %).
sweep=(--deck 40 --group lands=17 --good "lands>=2 lands<=4" --sweep lands=12..20)
check 0 '^  lands  good hand  opening hand$'                   "${sweep[@]}"
check 0 '^     17     99\.7 %        79\.5 %  as asked$'       "${sweep[@]}"
check 0 '^     15     99\.2 %        77\.6 %  the fewest reaching 99 %$' "${sweep[@]}" --target 99
check 0 '^The fewest lands whose chance reaches 99 %: 15 \(99\.2 %\)\.$' "${sweep[@]}" --target 99
check 0 '^No count of lands from 12 to 20 reaches 99\.95 %\.$' "${sweep[@]}" --target 99.95
check 0 '^             2     38\.9 %        16\.1 %  as asked$'   --sweep keep=0..5
check 0 '^  --sweep NAME=A\.\.B '                             --help
check 2 '^handsim-exact: --sweep: lands=41: a deck of 40 cards cannot hold 41 cards$' --deck 40 --group lands=17 --sweep lands=30..41
check 2 "^handsim-exact: --sweep: 'land=1..3': no group is named land" --group lands=17 --sweep land=1..3
check 2 '^handsim-exact: --target: a target is for a sweep: give --sweep too$' --target 90
check 2 "^handsim-exact: --target: '90%' is not a chance in percent" --sweep keep=0..3 --target 90%
check 2 '^handsim-exact: --sweep: a sweep is worked out exactly, not simulated' --sweep keep=0..3 --trials 100
check 2 '^handsim-exact: --sweep: a sweep prints a row a count, not every figure' --sweep keep=0..3 --details
check 2 "^handsim-exact: --target: csv holds a sweep's rows alone" --sweep keep=0..3 --target 40 --format csv
check 0 '^The fewest redraw cards whose chance reaches 38\.9 %: 2 \(38\.9 %\)\.$' --sweep keep=0..5 --target 38.9

# Formats: JSON (read back in exact_json_test.sh), a sweep's CSV, and what neither is.
check 0 '^  "schema": "handsim-exact/1",$'                   --format json
check 0 '^count,good_hand,opening_hand$'                    --sweep keep=0..3 --format csv
check 0 '^Chance of keeping a good hand: 38\.9 % '           --format text
check 2 "^handsim-exact: --format: 'xml' is not a format: text, json or csv$" --format xml
check 2 '^handsim-exact: --format: csv is a sweep.s rows: give --sweep too$' --format csv
check 2 '^handsim-exact: --format: given more than once$'   --format json --format csv

for pattern in '^The game:$' 'with the redraw chain' '0\.389194436168' 'uniform +program'; do
    if "${command[@]}" 2>/dev/null | tr -d '\r' | grep -Eq -- "$pattern"; then
        echo "FAIL: handsim-exact without --details prints /$pattern/"
        failures=$((failures + 1))
    fi
done
check 2 '^handsim-exact: --deck: .*opening hand of 7 cards' --deck 6 --group A=1 --keep 0

((failures == 0)) || exit 1
echo "exact_options: 0 failures"
