#!/usr/bin/env python3
"""The exact figures of handsim's original game, in rationals, from the rules alone,
for the table that tests/exact_program_test.sh checks handsim-exact's against.

The deck: 60 positions; 0 to 7 hold the 8 kind-1 cards, the others 4 of kind 2,
10 of kind 3, 2 of kind 4 and 36 of kind 0. A hand is good with one card each of
kinds 1, 2 and 3. A trial draws 7 cards; a failed hand holding a kind-4 card is
redrawn at the same size, any other failed hand one card smaller; the trial ends
uncounted when the next hand would have 2 cards (that hand is still drawn).

Two laws pick each next card among those not yet in the hand:
uniform: every card alike;
program: a 15-bit value modulo 60, so positions 0 to 7 weigh 547 and the others
546 in 32768; a value naming a card already in the hand is drawn again.
"""
from fractions import Fraction
from statistics import NormalDist
from decimal import Decimal, getcontext

getcontext().prec = 50
TRIALS = 10_000_000
# (count, kind, weight under the program's law)
CLASSES = [(8, 1, 547), (4, 2, 546), (10, 3, 546), (2, 4, 546), (36, 0, 546)]


def hand(n, program):
    """Chances of a hand of n cards: good, failed with a kind-4 card, failed
    without; and the expected number of values its draw uses."""
    weight = [w if program else 1 for _, _, w in CLASSES]
    total = sum(c * w for (c, _, _), w in zip(CLASSES, weight))  # 32768, or 60
    # Draw card after card: the state is how many of each class are in the hand.
    states = {(0,) * len(CLASSES): Fraction(1)}
    values = Fraction(0)
    for _ in range(n):
        following = {}
        for held, chance in states.items():
            left = [c - h for (c, _, _), h in zip(CLASSES, held)]
            free = sum(l * w for l, w in zip(left, weight))
            # Values drawn until one names a card not yet in the hand: total / free on average.
            values += chance * Fraction(total, free)
            for k, l in enumerate(left):
                if l:
                    nxt = held[:k] + (held[k] + 1,) + held[k + 1:]
                    following[nxt] = following.get(nxt, 0) + chance * Fraction(l * weight[k], free)
        states = following
    good = kept = smaller = Fraction(0)
    for held, chance in states.items():
        kinds = {CLASSES[k][1] for k, h in enumerate(held) if h}
        if {1, 2, 3} <= kinds:
            good += chance
        elif 4 in kinds:
            kept += chance
        else:
            smaller += chance
    return good, kept, smaller, values


def figures(program):
    reach = Fraction(1)  # chance that the chain reaches hands of n cards
    good_with = {}
    hands = values = Fraction(0)
    opening = None
    for n in range(7, 2, -1):
        good, kept, smaller, v = hand(n, program)
        if opening is None:
            opening = good
        stay = 1 / (1 - kept)  # hands of n cards drawn, on average, once reached
        good_with[n] = reach * good * stay
        hands += reach * stay
        values += reach * stay * v
        reach *= smaller * stay
    uncounted = reach
    hands += reach  # the 2-card hand
    values += reach * hand(2, program)[3]
    chain = sum(good_with.values())
    assert chain + uncounted == 1
    z = Decimal(NormalDist().inv_cdf(0.9995))
    mean = Decimal(chain.numerator) / Decimal(chain.denominator) * TRIALS
    sd = (mean * (1 - mean / TRIALS)).sqrt()
    low = int((mean - z * sd).to_integral_value(rounding="ROUND_CEILING"))
    high = int((mean + z * sd).to_integral_value(rounding="ROUND_FLOOR"))
    return [
        ("opening hand alone", opening, 12),
        ("with the redraw chain", chain, 12),
        (f"expected count of {TRIALS} trials", chain * TRIALS, 3),
        ("99.9 % of runs count", f"{low} to {high}", None),
        *[(f"good hand of {n} cards", good_with[n], 12) for n in range(7, 2, -1)],
        ("uncounted (next hand of 2 cards)", uncounted, 12),
        ("hands, the 2-card hand included", hands, 12),
        ("generator values, repeats included", values, 12),
    ]


def shown(x, places):
    if places is None:
        return x
    d = Decimal(x.numerator) / Decimal(x.denominator)
    return str(d.quantize(Decimal(1).scaleb(-places)))


# The table as tests/exact_program_test.sh wants it: label | uniform | program.
for (label, u, places), (_, p, _) in zip(figures(False), figures(True)):
    if label == "good hand of 7 cards":
        print("Where a trial ends:")
    if label.startswith("hands"):
        print("What a trial draws on average:")
    print(f"{label:<36}| {shown(u, places):<19}| {shown(p, places)}")
