#!/usr/bin/env bash
# The README's table of options states the limits handsim-exact has, as its --help
# gives them from the program's own constants:
#   readme_limits_test.sh README COMMAND...
# Exit status 0: every limit agrees; 1: one does not, or --help no longer says it.
set -u
readme=$1
shift
help=$("$@" --help | tr -d '\r')
failures=0

# The README row of an option: the line of the table that starts with it.
row() { grep -F -- "| \`$1" "$readme" | head -1; }

# limit NAME PATTERN-IN-HELP README-OPTION TEXT-IN-README (with N for the number)
limit() {
    local name=$1 pattern=$2 option=$3 text=$4 n
    n=$(sed -n "s/.*$pattern.*/\\1/p" <<<"$help" | head -1)
    if [[ -z $n ]]; then
        echo "FAIL: --help no longer gives the $name (/$pattern/)"
        failures=$((failures + 1))
        return
    fi
    local grouped  # thousands grouped with commas, as the README writes large numbers
    grouped=$(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$n")
    local wanted=${text//N/$n} wanted_grouped=${text//N/$grouped}
    if ! row "$option" | grep -qF -- "$wanted" && ! row "$option" | grep -qF -- "$wanted_grouped"; then
        echo "FAIL: the README's row of $option lacks '$wanted' (the $name): $(row "$option")"
        failures=$((failures + 1))
    fi
}

limit "most groups" 'once for each group, 1 to \([0-9]*\),' '--group' '(1 to N)'
limit "longest name" 'at most \([0-9]*\) characters' '--group' 'at most N characters'
limit "most acceptable hands" 'repeat for each, up to \([0-9]*\) ' '--good' 'up to N'
limit "largest deck" 'Cards in the deck, at most \([0-9]*\);' '--deck' 'at most N'
limit "smallest opening hand" 'Cards in the opening hand, \([0-9]*\) to' '--hand' 'N to'
limit "largest opening hand" 'Cards in the opening hand, [0-9]* to \([0-9]*\)\.' '--hand' 'to N'
limit "most trials" 'simulate T trials, 1 to \([0-9]*\),' '--trials' '1 to N'
limit "most --need groups" 'Shorthand for 1 to \([0-9]*\) groups' '--need' 'kind-N'
limit "last turn" 'Turns after the opening hand, 1 to \([0-9]*\):' '--turn' '1 to N'
limit "most threads" "The simulation's threads, 1 to \\([0-9]*\\):" '--threads' '1 to N'
limit "most redraws" 'At most N redraws in a trial, 0 to \([0-9]*\):' '--redraws' '(0 to N)'
limit "most free redraws" 'The first F redraws of a trial lose no card, 0 to \([0-9]*\):' '--free' '(0 to N)'
limit "most goals" 'repeat for each, up to \([0-9]*\) (any of them will do). Needs --turn' '--goal' 'up to N'

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "the README states every limit --help gives"
