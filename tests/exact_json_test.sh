#!/usr/bin/env bash
# handsim-exact --format json read back by jq, for a table of games: one object of
# the schema named, every figure equal to what --details prints for the game (to the
# digits it prints), the options that ask for the game, and the simulation's count;
# a sweep's JSON and CSV rows equal to its text's.
#   exact_json_test.sh COMMAND...
set -u
command=("$@")
command -v jq >/dev/null || { echo "FAIL: jq is needed to read the JSON back (Debian: apt-get install jq)"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { timeout 120 "${command[@]}" "$@" 2>/dev/null | tr -d '\r'; }

games=(
    ""
    "--need 8,4 --keep 3 --deck 50 --hand 6"
    "--group A=8 --group B=8 --group res=20 --good A>=1,B>=1,res>=2 --redraw full --down-to 5"
    "--deck 100 --group lands=40 --group dragon=4 --good lands>=2,lands<=4,dragon>=1 --good lands>=5 --keep 3 --down-to 1"
    "--group A=2 --good A>=3"
)
for asked in "${games[@]}"; do
    read -r -a options <<<"$asked"
    json=$(run "${options[@]}" --format json)
    details=$(run "${options[@]}" --details)
    where="handsim-exact ${asked:-(the original game)}"
    jq -e . >/dev/null <<<"$json" || { fail "$where: the output is not JSON: $(head -3 <<<"$json")"; continue; }
    [[ $(jq -r .schema <<<"$json") == handsim-exact/1 ]] || fail "$where: schema $(jq -r .schema <<<"$json")"
    # Every field there, a number where a figure goes: a missing one would read as null.
    for law in uniform program; do
        jq -e --arg law "$law" '.laws[$law] |
            ([.opening, .chain, .expected_count, .uncounted, .hands, .values] | all(type == "number")) and
            (.likely_counts | length == 2 and all(type == "number")) and
            (.good_with | length > 0 and all((.kept | type == "number") and (.chance | type == "number")))' \
            <<<"$json" >/dev/null || fail "$where: laws.$law lacks a field or holds one that is no number"
    done
    [[ $(jq -r .trials <<<"$json") == 10000000 ]] || fail "$where: trials $(jq -r .trials <<<"$json")"
    # The options read back ask for the same game: the same figures again.
    mapfile -t again < <(jq -r '.options[]' <<<"$json")
    [[ $(run "${again[@]}" --details) == "$details" ]] || fail "$where: its options (${again[*]}) ask for another game"
    # Each row of --details: the label, then the uniform and the program figures.
    row() { awk -v label="$1" 'index($0, "  " label "  ") == 1 { n = split($0, f, /   */); print f[n - 1] "|" f[n] }' <<<"$details"; }
    twelve() { jq -r "$1" <<<"$json" | awk '{ printf "%.12f\n", $1 }'; }
    three() { jq -r "$1" <<<"$json" | awk '{ printf "%.3f\n", $1 }'; }
    both() { echo "$($1 ".laws.uniform$2")|$($1 ".laws.program$2")"; }
    expect() {  # label, figures from the JSON
        local shown
        shown=$(row "$1")
        [[ -n $shown && $shown == "$2" ]] || fail "$where: $1: --details '$shown', JSON '$2'"
    }
    expect "opening hand alone" "$(both twelve .opening)"
    expect "with the redraw chain" "$(both twelve .chain)"
    expect "expected count of 10000000 trials" "$(both three .expected_count)"
    expect "99.9 % of runs count" "$(jq -r '.laws.uniform.likely_counts | "\(.[0]) to \(.[1])"' <<<"$json")|$(jq -r '.laws.program.likely_counts | "\(.[0]) to \(.[1])"' <<<"$json")"
    smaller=$(grep -c 'redraw rule    smaller' <<<"$details")
    while read -r kept; do
        [[ $smaller == 1 ]] && label="good hand of $kept card" || label="good hand, $kept card"
        [[ $kept == 1 ]] || label+="s"
        [[ $smaller == 1 ]] || label+=" kept"
        expect "$label" "$(both twelve ".good_with[] | select(.kept == $kept) | .chance")"
    done < <(jq -r '.laws.uniform.good_with[].kept' <<<"$json")
    expect "$(grep -o 'uncounted ([^)]*)' <<<"$details")" "$(both twelve .uncounted)"
    expect "$(grep -o 'hands, the [^ ]* hand included' <<<"$details")" "$(both twelve .hands)"
    expect "generator values, repeats included" "$(both twelve .values)"
    [[ $(jq '.laws.uniform.good_with | length' <<<"$json") == $(grep -cE '^  good hand( of|,) [0-9]' <<<"$details") ]] ||
        fail "$where: not as many ends as --details has"
    [[ $(jq -r .simulation <<<"$json") == null ]] || fail "$where: a simulation without --trials"
done

# A simulation: the count the text gives, its seed and path, in the same object.
json=$(run --need 8,4 --trials 20000 --seed 7 --engine plain --format json)
line=$(run --need 8,4 --trials 20000 --seed 7 --engine plain | grep '^simulated: ')
[[ $line == "simulated: $(jq -r .simulation.good <<<"$json") good of 20000 trials, seed 7: "* ]] ||
    fail "the simulation's JSON ($(jq -c .simulation <<<"$json")) is not the line's: $line"
[[ $(jq -r '.simulation.path, .simulation.seed, .simulation.trials, .trials' <<<"$json" | tr '\n' ' ') == "plain 7 20000 20000 " ]] ||
    fail "the simulation's JSON: $(jq -c '[.simulation, .trials]' <<<"$json")"

# A sweep: its JSON and CSV rows are its text's, the target's fewest count marked.
sweep=(--deck 40 --group lands=17 --good "lands>=2 lands<=4" --sweep lands=12..20 --target 99)
json=$(run "${sweep[@]}" --format json)
text=$(run "${sweep[@]}")
csv=$(run "${sweep[@]:0:${#sweep[@]}-2}" --format csv)  # the rows alone: csv takes no target
[[ $(jq -r '.sweep | "\(.swept) \(.asked) \(.fewest) \(.target) \(.rows | length)"' <<<"$json") == "lands 17 15 0.99 9" ]] ||
    fail "the sweep's JSON: $(jq -c '.sweep | del(.rows)' <<<"$json")"
[[ $(head -1 <<<"$csv") == count,good_hand,opening_hand ]] || fail "the sweep's CSV head: $(head -1 <<<"$csv")"
while IFS=, read -r count chance opening; do
    want=$(jq -r ".sweep.rows[] | select(.count == $count) | \"\(.chance) \(.opening)\"" <<<"$json")
    [[ $(awk -v a="$chance" -v b="$opening" 'BEGIN { printf "%.15g %.15g", a, b }') == $(awk -v w="$want" 'BEGIN { split(w, x, " "); printf "%.15g %.15g", x[1], x[2] }') ]] ||
        fail "the sweep's CSV row $count: $chance,$opening against the JSON's $want"
    shown=$(awk -v n="$count" '/^ / && $1 == n { print $2, $4 }' <<<"$text")
    percent=$(awk -v a="$chance" -v b="$opening" 'BEGIN { printf "%.1f %.1f", 100 * a, 100 * b }')
    [[ $shown == "$percent" ]] || fail "the sweep's row $count: text '$shown', CSV in percent '$percent'"
done < <(tail -n +2 <<<"$csv")
[[ $(tail -n +2 <<<"$csv" | wc -l) == 9 ]] || fail "the sweep's CSV holds $(tail -n +2 <<<"$csv" | wc -l) rows, not 9"

# The best keep: the goal's best chance from the opening hand is the figures', the
# player's own chance is the text's, and the lands of the hands kept at each number of
# cards are the text's range.
best=(--deck 40 --group lands=17 --good "lands>=2 lands<=5" --good best --compare --turn 4 --on draw --goal "lands>=4" --hand 6)
json=$(run "${best[@]}" --format json)
text=$(run "${best[@]}")
[[ $(jq '(.best.keeps[0].chance - .laws.uniform.turns.goal) | fabs < 1e-12' <<<"$json") == true ]] ||
    fail "the best keep's chance $(jq .best.keeps[0].chance <<<"$json") is not the goal's $(jq .laws.uniform.turns.goal <<<"$json")"
own=$(jq -r .best.own.uniform <<<"$json" | awk '{ printf "%.1f %%", 100 * $1 }')
grep -qF "With your own acceptable hands: $own of all trials" <<<"$text" || fail "the player's own chance $own is not the text's"
[[ $(jq '.best.keeps | length' <<<"$json") == 4 ]] || fail "the best keep's table holds $(jq '.best.keeps | length' <<<"$json") numbers of cards, not 4"
while read -r keep least most kept all; do
    line=$(grep -E "^  at $keep cards  keep " <<<"$text")
    if ((kept == all)); then
        words="keep any hand"
    elif ((most == keep)); then
        words="keep at least $least lands"
    elif ((least == most)); then
        words="keep $least lands"
    else
        words="keep $least to $most lands"
    fi
    [[ $line == *"$words" ]] || fail "at $keep cards the JSON keeps $least to $most lands ($kept of $all hands): '$line'"
done < <(jq -r '.best.keeps[] | [.keep, ([.hands[] | select(.keeps) | .hand.groups.lands] | min, max, length), (.hands | length)] | @tsv' <<<"$json")

# A group may be named as the redraw or the other cards are: each hand's counts keep them apart.
json=$(run --deck 30 --group redraw=4 --group other=5 --redraw-cards 2 --good best --turn 2 --goal "redraw>=1" --format json)
[[ $(jq -c '.best.keeps[0].hands[0].hand | keys' <<<"$json") == '["groups","other","redraw"]' &&
   $(jq -c '.best.keeps[0].hands[0].hand.groups | keys' <<<"$json") == '["other","redraw"]' ]] ||
    fail "a hand's counts with groups named redraw and other: $(jq -c '.best.keeps[0].hands[0].hand' <<<"$json")"
[[ $(jq '[.best.keeps[0].hands[] | .hand.groups.redraw + .hand.groups.other + .hand.redraw + .hand.other] | unique' <<<"$json") == $'[\n  7\n]' ]] ||
    fail "every 7-card hand's counts add up to 7: $(jq -c '[.best.keeps[0].hands[] | .hand]' <<<"$json" | head -c 300)"

((failures == 0)) || exit 1
echo "exact_json: 0 failures"
