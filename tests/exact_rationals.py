#!/usr/bin/env python3
"""Exact probabilities (fractions.Fraction) for the opening-hand / redraw card game.

For each game and each draw law it prints: opening (chance the opening hand is
good), chain (chance a trial ends counted), expected_count and likely_counts (99.9 % of
runs of 10,000,000 trials), good_with[k] for k = H..D, uncounted, hands (expected hands drawn per trial, the last unjudged one
included) and values (expected random values consumed per trial).
Laws: "uniform" (every remaining card equally likely, weight 1, W = N) and
"program" (position p has weight 32768//N + (p < 32768 % N), W = 32768; the
next card is a remaining card with probability proportional to its weight).
Hand compositions are found by a dynamic program card by card over classes
(cards of the same kind and weight), not by a hypergeometric formula.
A game with turns (--turn T) also prints by_turn[t] (chance that a trial keeps a hand
and a goal holds on the cards kept and the turns' cards drawn by turn t) and seen (the
cards a kept hand has seen by turn T), and its values count the turns' draws. Under the
full rule a hand kept at H - r cards keeps the H - r that meet an acceptable hand and
give a goal by turn T the best chance under the uniform law, the turns' cards drawn from
the deck less every card of the hand; of choices just as likely, the one with the fewest
other cards, then redraw cards, then cards of the last group, ..., of the first.
With --redraws N a trial draws at most N redraws, hands drawn after a failed hand: a
failed hand at the N-th redraw (hand N + 1) ends the trial uncounted and no further hand
is drawn; the chain's state is then the cards kept and the redraws so far, and
uncounted holds both ends, the cap's and the down-to's.
With --free F the first F redraws lose no card: after a failed hand h, h <= F, the next
hand keeps as many cards as the failed one, whatever it held (under the full rule such a
redraw is not one of the r failed hands behind H - r); the cap counts every redraw, free
or not. The chain's state then holds the redraws so far, up to F (and to the cap).
Under --redraw same every hand is an opening hand of H cards from the whole deck, kept
whole: a failed hand, whatever it held, is followed by another at H cards kept, no card
put back, until one is good (or the cap ends the trial). The down-to plays no part, the
free redraws change nothing, good_with is printed at H alone, and with turns every card
of the kept hand is kept. A game none of whose opening hands can be good never ends
without a cap, and is refused.
Under --redraw partial (no cap, no free redraws; without turns) a failed opening hand is mended
once: the player keeps some of its cards and draws as many as were put back, one by one as
the law says, from the deck less every card of the opening hand; the hand so made is judged
at H cards kept, and a trial that fails it ends uncounted. The cards kept, by kind, are the
choice that gives that hand the best chance under the uniform law (compared exactly), ties
going to the fewest other cards, then redraw cards, then cards of the last group, ..., of
the first. good_with is printed at H alone, hands counts the mended hand, and values its
draws. The game partial_keys also prints keep_all_keys: the chain when the player keeps
every card of the groups instead and puts back the rest.
Under --redraw partial with turns (--turn T and a --goal) a good opening hand is kept whole
and a failed one is mended once and kept whatever it holds: the cards kept, by kind, are
the choice that gives a goal by turn T its best chance under the uniform law, judged on the
cards kept, the H - kept drawn for those put back and the turns' cards, all drawn from the
deck less every card of the opening hand (chances compared exactly, choices keeping
different numbers drawing different numbers; ties as above); that choice followed under
both laws, the replacement cards then the turns' cards drawn one by one as the law says.
Every trial keeps a hand: chain and good_with[H] are 1, uncounted 0, hands counts the
mended hand, values the opening hand's, the replacement cards' and the turns' draws, seen
is H + the turns' cards, and by_turn[t] the chance a goal holds on the hand kept and the
turns' cards drawn by turn t.
Under the best keep (--good best, with turns and goals, the smaller or the full rule, no
cap, no free redraws) no acceptable hand is read: at k cards kept a hand is drawn (k cards
under the smaller rule, H under the full) and kept when its keep value, the best chance
under the uniform law that a goal holds by the last turn on k of its cards (any k under the
full rule, ties as above) and the turns' cards, is no less than the value of putting it
back, V(k) again for a hand with a redraw card, V(k - 1) for one without (V(D - 1) = 0);
V(k), the mean over the hands at k of the better of the two, is the fixed point of that
equation. The decisions, made under the uniform law, are followed under both laws; the
game's figures are then printed as for the other games with turns, followed by the uniform
best_from[k] = V(k) and, for a game of one group without redraw cards, kept_at[k], the
counts of the group in the hands kept at k. --compare and the other --good hands, the
player's own, change no figure.
Run:  python3 exact_rationals.py                      (the built-in games, after check())
      python3 exact_rationals.py --name X --group A=8 --good "A>=1" ...  (one game)
"""
import argparse
import shlex
import sys
from decimal import Decimal, getcontext
from fractions import Fraction
from itertools import combinations, permutations, product
from math import comb
from statistics import NormalDist

getcontext().prec = 50
TRIALS = 10_000_000  # trials of a run, for the expected count and the likely counts

GAMES = [
    ("original", '--group k1=8 --group k2=4 --group k3=10'),
    ("count2", '--group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2"'),
    ("pairs", '--group A=4 --group B=4 --group C=4 --group D=4 '
              '--good "A>=1 B>=1" --good "C>=1 D>=1" --keep 3'),
    ("full5", '--group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2" '
              '--redraw full --down-to 5'),
    ("deck100", '--deck 100 --group A=10 --group B=12 --group C=5 --good "A>=1 B>=1" '
                '--good "C=2" --keep 4 --hand 6'),
    ("atmost", '--group res=24 --group sit=6 --good "res>=2 res<=4 sit=0" --keep 0 '
               '--redraw full --down-to 1'),
    ("near_certain", '--group k1=1 --keep 53'),
    ("sizes", '--group lands=24 --group spells=20 --good "7: lands>=2 lands<=5" '
              '--good "5-6: lands>=1 lands<=4 spells>=1" --good "4: any" --keep 0 --redraw full --down-to 4'),
    ("turns40", '--deck 40 --group lands=17 --good "lands>=2 lands<=5" --keep 0 --turn 4 --on draw '
                '--goal "lands>=4"'),
    ("combo", '--group combo=4 --group tutor=4 --group lands=24 --good "lands>=2 lands<=5" --keep 2 '
              '--turn 3 --goal "combo>=2" --goal "combo>=1 tutor>=1"'),
    ("full_turns", '--deck 30 --group lands=12 --group spells=8 --good "lands>=2 lands<=4" --good "5: lands>=1" '
                   '--keep 2 --redraw full --down-to 5 --turn 3 --on draw --goal "lands>=3 lands<=4 spells>=1" '
                   '--goal "lands>=2 spells>=2"'),
    ("full_ties", '--deck 40 --group A=5 --group B=5 --group lands=16 --good "6-7: lands>=2 lands<=4" '
                  '--good "4-5: lands>=4" --keep 1 --redraw full --down-to 4 --turn 2 --on play --goal "A>=1 B>=1"'),
    ("full_free", '--group lands=24 --group combo=4 --group tutor=4 --good "lands>=2 lands<=5" --keep 2 '
                  '--redraw full --down-to 4 --turn 3 --goal "combo>=2" --goal "combo>=1 tutor>=1"'),
    # A cap on redraws: one copy-group of k cards in 36, at most one redraw.
    *((f"cap36_k{k}", f'--deck 36 --group key={k} --good "key>=1" --keep 0 --redraws 1') for k in range(1, 5)),
    ("cap_redraw", '--group A=8 --group B=8 --good "A>=1 B>=1" --keep 3 --redraws 2'),
    ("cap_down", '--group A=8 --group B=8 --good "A>=1 B>=1" --down-to 5 --redraws 3'),
    ("cap_full", '--group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2" --redraw full --down-to 4 '
                 '--redraws 2'),
    ("cap_turns", '--deck 40 --group lands=17 --good "lands>=2 lands<=5" --keep 0 --redraws 1 --turn 3 --on draw '
                  '--goal "lands>=3"'),
    ("cap_full_turns", '--deck 30 --group lands=12 --group spells=8 --good "lands>=2 lands<=4" --good "5: lands>=1" '
                       '--keep 2 --redraw full --down-to 5 --redraws 1 --turn 3 --on draw '
                       '--goal "lands>=3 lands<=4 spells>=1" --goal "lands>=2 spells>=2"'),
    ("cap_none", '--group A=8 --group B=8 --good "A>=1 B>=1" --keep 3 --redraws 0'),
    # Free redraws. One card of a kind in 59, the full rule, a free first redraw, down to 5:
    # four 7-card hands judged, so 1 - (52/59)^4 under the uniform law.
    ("free59", '--deck 59 --group key=1 --good "key>=1" --keep 0 --redraw full --free 1 --down-to 5'),
    ("free_smaller", '--group A=8 --group B=8 --good "A>=1 B>=1" --keep 2 --free 2'),
    ("free_cap", '--group A=8 --group B=8 --good "A>=1 B>=1" --keep 3 --free 1 --redraws 2'),
    ("free_full_turns", '--deck 30 --group lands=12 --group spells=8 --good "lands>=2 lands<=4" '
                        '--good "5: lands>=1" --keep 2 --redraw full --down-to 5 --free 1 --turn 3 --on draw '
                        '--goal "lands>=3 lands<=4 spells>=1" --goal "lands>=2 spells>=2"'),
    # The same rule: every hand a fresh 7-card hand, kept whole. One key in four of 60:
    # hands = 1 / (1 - C(56, 7) / C(60, 7)) under the uniform law.
    ("same_one", '--deck 60 --group key=4 --good "key>=1" --keep 0 --redraw same'),
    ("same_two", '--group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2" --redraw same --keep 2'),
    ("same_cap", '--group A=8 --group B=8 --group res=20 --good "A>=1 B>=1 res>=2" --redraw same --keep 2 '
                 '--redraws 2'),
    ("same_turns", '--deck 40 --group lands=17 --good "lands>=2 lands<=5" --keep 0 --redraw same --turn 4 '
                   '--on draw --goal "lands>=4"'),
    # The partial rule: a failed opening hand mended once, its best cards kept, as many drawn as put back.
    # Two keys of four cards each in 60: the opening hand holds both with chance
    # 1 - 2 C(56, 7) / C(60, 7) + C(52, 7) / C(60, 7) under the uniform law (14.54 %).
    ("partial_keys", '--group A=4 --group B=4 --good "A>=1 B>=1" --keep 0 --redraw partial'),
    ("partial_three", '--group lands=24 --group A=8 --group B=8 --good "lands>=2 lands<=4 A>=1" '
                      '--good "lands>=3 B>=1" --keep 2 --redraw partial'),
    ("partial_small", '--deck 20 --group A=5 --group B=5 --good "A>=2 B>=1" --keep 1 --hand 5 --redraw partial'),
    # The partial rule with turns: a failed opening hand mended once, the cards kept those that
    # give a goal by the last turn its best chance, and kept whatever it holds.
    ("partial_turns", '--deck 40 --group lands=17 --good "lands>=2 lands<=5" --keep 0 --redraw partial --turn 3 '
                      '--on draw --goal "lands>=3"'),
    ("partial_goals", '--group A=4 --group B=4 --group lands=24 --good "lands>=2 lands<=4" --keep 1 '
                      '--redraw partial --turn 2 --on play --goal "A>=1 B>=1 lands>=2" --goal "A>=2 lands>=3"'),
    # At most four lands by the second turn: a failed hand of five lands or more keeps fewer.
    ("partial_fewer", '--deck 40 --group lands=16 --group spells=12 --good "lands>=2 lands<=4" --keep 0 '
                      '--redraw partial --turn 2 --on draw --goal "lands>=3 lands<=4 spells>=2"'),
    # The best keep: each hand kept or put back as gives the goal by the last turn its best
    # chance under the uniform law; the player's own acceptable hands, where given, no part of it.
    ("best40", '--deck 40 --group lands=17 --keep 0 --good best --turn 4 --on draw --goal "lands>=4"'),
    ("best_full", '--deck 40 --group lands=16 --group spells=12 --good "lands>=2 lands<=4" --good best --compare '
                  '--keep 0 --redraw full --down-to 4 --turn 2 --on draw --goal "lands>=4 spells>=2" '
                  '--goal "lands>=3 spells>=3"'),
    ("best_full_redraw", '--deck 40 --group lands=16 --group spells=12 --good best --keep 2 --redraw full '
                         '--down-to 4 --turn 2 --on draw --goal "lands>=4 spells>=2" --goal "lands>=3 spells>=3"'),
    ("best_redraw", '--group combo=4 --group lands=24 --good "lands>=2 lands<=5" --good BEST --compare --keep 2 '
                    '--turn 3 --goal "combo>=1 lands>=3"'),
    ("best_play", '--group lands=24 --group ramp=6 --keep 0 --good best --down-to 5 --turn 3 --on play '
                  '--goal "lands>=3" --goal "lands>=2 ramp>=1"'),
]


def parse_cond(text, names):
    """'A>=1 res<=4 B=0' -> ([[lo, hi], ...] per group (hi None = no upper bound),
    (fewest, most) cards kept at which it holds). A prefix '7:' or '5-6:' narrows the
    cards kept; the terms 'any' stand for every hand."""
    kept = (0, None)
    if ":" in text:
        sizes, text = text.split(":", 1)
        low, _, high = sizes.strip().partition("-")
        kept = (int(low), int(high or low))
    bounds = [[0, None] for _ in names]
    terms = text.split()
    if terms == ["any"]:
        return bounds, kept
    for term in terms:
        op = next((o for o in (">=", "<=", "=") if o in term), None)
        if op is None:
            sys.exit("bad term: " + term)
        name, val = term.split(op)
        b, val = bounds[names.index(name)], int(val)
        if op != "<=":
            b[0] = max(b[0], val)
        if op != ">=":
            b[1] = val if b[1] is None else min(b[1], val)
    return bounds, kept


def parse(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--name", default="game")
    ap.add_argument("--deck", type=int, default=60)
    ap.add_argument("--group", action="append", default=[])
    ap.add_argument("--good", action="append", default=[])
    ap.add_argument("--keep", type=int, default=2)
    ap.add_argument("--hand", type=int, default=7)
    ap.add_argument("--redraw", choices=["smaller", "full", "same", "partial"], default="smaller")
    ap.add_argument("--down-to", dest="down_to", type=int, default=3)
    ap.add_argument("--turn", type=int, default=0)
    ap.add_argument("--on", choices=["play", "draw"], default="play")
    ap.add_argument("--goal", action="append", default=[])
    ap.add_argument("--redraws", type=int, default=None)  # the most redraws in a trial; None: no cap
    ap.add_argument("--free", type=int, default=0)  # the first redraws, which lose no card
    ap.add_argument("--compare", action="store_true")  # the player's own rule beside the best: no figure here
    a = ap.parse_args(argv)
    # --good best: the best keep; any other --good is the player's own, no part of the best figures
    a.keeps_best = any(t.strip().lower() == "best" for t in a.good)
    a.good = [t for t in a.good if t.strip().lower() != "best"]
    if a.keeps_best and (a.redraw not in ("smaller", "full") or a.redraws is not None or a.free):
        sys.exit("--good best takes only --redraw smaller or full, and no --redraws or --free")
    if a.keeps_best and not (a.turn and a.goal):
        sys.exit("--good best needs --turn and a --goal")
    if a.redraws is not None and not 0 <= a.redraws <= 100:
        sys.exit("--redraws takes 0 to 100")
    if not 0 <= a.free <= 100:
        sys.exit("--free takes 0 to 100")
    if a.redraw == "partial" and (a.redraws is not None or a.free):
        sys.exit("--redraw partial takes no --redraws or --free")
    if a.redraw == "partial" and a.turn and not a.goal:
        sys.exit("--redraw partial with --turn needs a --goal")
    a.names = [g.split("=")[0] for g in a.group]
    a.counts = [int(g.split("=")[1]) for g in a.group]
    a.conds = [parse_cond(t, a.names) for t in a.good] or [([[1, None] for _ in a.names], (0, None))]
    a.goals = [parse_cond(t, a.names)[0] for t in a.goal]
    return a


def lowest_kept(a):
    """The fewest cards kept of a hand a trial judges: the down-to, or H under the same
    rule, where no hand loses a card."""
    return a.hand if a.redraw in ("same", "partial") else a.down_to


def goal_holds(groups, goals):
    """True when every card seen (group counts `groups`) meets some goal: each group
    within its bounds."""
    return any(all(lo <= g and (hi is None or g <= hi) for g, (lo, hi) in zip(groups, bounds))
               for bounds in goals)


def can_keep(groups, n, k, conds):
    """True when some k of the hand's n cards (group counts `groups`) meet a condition
    that holds at k cards kept."""
    free = n - sum(groups)                 # redraw and other cards: always free
    for bounds, (fewest, most) in conds:
        if k < fewest or (most is not None and k > most):
            continue
        lo_sum, hi_sum, ok = 0, free, True
        for g, (lo, hi) in zip(groups, bounds):
            top = g if hi is None else min(g, hi)
            ok, lo_sum, hi_sum = ok and lo <= top, lo_sum + lo, hi_sum + top
        if ok and lo_sum <= k <= hi_sum:
            return True
    return False


def classes(a, law):
    """[((kind, weight), count)], W.  kind: group index, G = redraw card, G+1 = other."""
    G, N = len(a.counts), a.deck
    kinds = [i for i, c in enumerate(a.counts) for _ in range(c)] + [G] * a.keep
    kinds += [G + 1] * (N - len(kinds))
    if law == "uniform":
        weights, W = [1] * N, N
    else:
        q, r = divmod(32768, N)
        weights, W = [q + (p < r) for p in range(N)], 32768
    cls = {}
    for kd, w in zip(kinds, weights):
        cls[(kd, w)] = cls.get((kd, w), 0) + 1
    return list(cls.items()), W


def hand_laws(cls, W, G, nmax):
    """dists[n] = {kind counts: prob} for an n-card hand; vals[n] = expected values
    used; by_class[n] = {class counts: prob}."""
    dist, v, dists, vals, by_class = {(0,) * len(cls): Fraction(1)}, Fraction(0), [], [], []
    for n in range(nmax + 1):
        by_class.append(dist)
        agg = {}
        for comp, p in dist.items():
            key = [0] * (G + 2)
            for ((kd, _), _), c in zip(cls, comp):
                key[kd] += c
            agg[tuple(key)] = agg.get(tuple(key), 0) + p
        dists.append(agg)
        vals.append(v)
        dist, used = one_card_more(cls, W, dist)
        v += used
    return dists, vals, by_class


def one_card_more(cls, W, dist):
    """The law of the class counts after one card more, drawn as the law says (a card
    of a class with chance its cards left times their weight over the weight left),
    and the expected values that card uses (W over the weight left)."""
    new, used = {}, Fraction(0)
    for comp, p in dist.items():
        held = sum(w * c for ((_, w), _), c in zip(cls, comp))
        used += p * Fraction(W, W - held)
        for j, ((_, w), cnt) in enumerate(cls):
            if comp[j] < cnt:
                nc = comp[:j] + (comp[j] + 1,) + comp[j + 1:]
                new[nc] = new.get(nc, 0) + p * Fraction((cnt - comp[j]) * w, W - held)
    return new, used


def kinds_of(cls, G, comp):
    key = [0] * (G + 2)
    for ((kd, _), _), c in zip(cls, comp):
        key[kd] += c
    return key


def meets_acceptable(groups, k, conds):
    """True when kept cards with group counts `groups`, k of them, meet an acceptable
    hand that holds at k cards kept."""
    return any((fewest <= k and (most is None or k <= most)) and
               all(lo <= g and (hi is None or g <= hi) for g, (lo, hi) in zip(groups, bounds))
               for bounds, (fewest, most) in conds)


def uniform_draws(a, key, m):
    """[(group counts drawn, ways)] for the m turns' cards drawn under the uniform law
    from the deck less the hand's cards (kind counts `key`): every set of m of the cards
    left equally likely, counted by kind as products of binomials. The redraw and the
    other cards, which no goal reads, are counted together."""
    G = len(a.counts)
    left = [c - h for c, h in zip(a.counts, key[:G])]
    rest = a.deck - sum(a.counts) - key[G] - key[G + 1]
    out = []

    def walk(i, drawn, ways):
        if i == G:
            n = m - sum(drawn)
            if n <= rest:
                out.append((tuple(drawn), ways * comb(rest, n)))
            return
        for d in range(min(left[i], m - sum(drawn)) + 1):
            walk(i + 1, drawn + [d], ways * comb(left[i], d))

    walk(0, [], 1)
    return out


def kept_choice(a, key, k, memo):
    """The kind counts the player keeps of a hand (kind counts `key`, G + 2 of them)
    when keeping k of its cards: of the choices that meet an acceptable hand holding at
    k, the one that gives some goal by the last turn the best chance under the uniform
    law (ways of the turns' cards, a whole number, compared exactly); of choices just as
    likely, the smallest by (others, redraw cards, last group, ..., first group)."""
    if (key, k) in memo:
        return memo[(key, k)]
    G = len(a.counts)
    if k == sum(key):
        memo[(key, k)] = key
        return key
    more = a.turn - (1 if a.on == "play" else 0)
    draws = uniform_draws(a, key, more)
    best = None
    for c in product(*(range(n + 1) for n in key)):
        if sum(c) != k or not meets_acceptable(c[:G], k, a.conds):
            continue
        ways = sum(w for d, w in draws if goal_holds([x + y for x, y in zip(c[:G], d)], a.goals))
        order = (-ways, c[G + 1], c[G]) + tuple(reversed(c[:G]))
        if best is None or order < best[0]:
            best = (order, c)
    assert best is not None, "a good hand has a choice"
    memo[(key, k)] = best[1]
    return best[1]


def turn_draws(cls, W, G, comp, more):
    """From a hand of class counts `comp`: for each number s of turns' cards, 0 to more,
    {group counts of the s cards drawn: chance}, and the expected values the more draws
    use, the cards drawn one by one as the law says from the deck less the hand."""
    hand = kinds_of(cls, G, comp)
    dist, laws, values = {comp: Fraction(1)}, [], Fraction(0)
    for s in range(more + 1):
        law = {}
        for c, q in dist.items():
            d = tuple(x - y for x, y in zip(kinds_of(cls, G, c)[:G], hand[:G]))
            law[d] = law.get(d, 0) + q
        laws.append(law)
        if s < more:
            dist, used = one_card_more(cls, W, dist)
            values += used
    return laws, values


def turns(a, cls, W, by_class, visits, size, keeps=None):
    """With turns: by_turn[t] = chance that a trial keeps a hand and a goal holds on the
    cards kept and those drawn by turn t, one by one from the deck less every card of
    the hand drawn (those put back too); the expected values those draws use; and the
    cards a kept hand has seen by the last turn (the cards kept and the turns'). Under
    the best keep, keeps[(kind counts of the hand, k)] is the kind counts kept, None for
    a hand put back."""
    G, more = len(a.counts), a.turn - (1 if a.on == "play" else 0)
    by_turn, values, kept, seen = [Fraction(0)] * (a.turn + 1), Fraction(0), Fraction(0), Fraction(0)
    memo, draws = {}, {}
    for k, v in visits.items():
        n = size(k)
        for comp, p in by_class[n].items():
            key = tuple(kinds_of(cls, G, comp))
            if keeps is not None:
                c = keeps[(key, k)]
                if c is None:
                    continue
            elif not can_keep(list(key[:G]), n, k, a.conds):
                continue
            else:
                c = kept_choice(a, key, k, memo)
            if comp not in draws:
                draws[comp] = turn_draws(cls, W, G, comp, more)
            laws, used = draws[comp]
            kept, seen, values = kept + v * p, seen + v * p * (k + more), values + v * p * used
            for t in range(1, a.turn + 1):
                law = laws[t - (1 if a.on == "play" else 0)]
                by_turn[t] += v * p * sum(q for d, q in law.items()
                                          if goal_holds([x + y for x, y in zip(c[:G], d)], a.goals))
    return by_turn, values, (seen / kept if kept else Fraction(0))


def partial_choice(a, key, memo):
    """The kind counts the player keeps of a failed opening hand (kind counts `key`)
    under the partial rule: of every choice of them (any number of each kind, 0 to the
    hand's), the one whose hand, the cards put back replaced by as many drawn under the
    uniform law from the deck less the whole opening hand, is acceptable at H cards kept
    with the best chance (ways over the sets of that many cards, compared exactly); of
    choices just as likely, the smallest by (others, redraw cards, last group, ...,
    first group)."""
    if key in memo:
        return memo[key]
    G, H = len(a.counts), a.hand
    best, draws = None, {m: uniform_draws(a, key, m) for m in range(H + 1)}
    for c in product(*(range(n + 1) for n in key)):
        m = H - sum(c)
        ways = sum(w for d, w in draws[m]
                   if meets_acceptable([x + y for x, y in zip(c[:G], d)], H, a.conds))
        chance = Fraction(ways, comb(a.deck - H, m))
        order = (-chance, c[G + 1], c[G]) + tuple(reversed(c[:G]))
        if best is None or order < best[0]:
            best = (order, c)
    memo[key] = best[1]
    return best[1]


def keep_groups(a, key, memo):
    """The cards kept of a failed opening hand when the player keeps every card of the
    groups and puts back the redraw and the other cards."""
    G = len(a.counts)
    return tuple(key[:G]) + (0, 0)


def mended(cls, W, G, comp, kept, H, conds):
    """The chance that the hand made of the cards kept (kind counts `kept`) of an opening
    hand (class counts `comp`) and as many cards as were put back, drawn one by one as
    the law says from the deck less the whole opening hand, is acceptable at H cards kept;
    and the expected values those draws use. No hand is judged on its redraw and other
    cards, so the draws take those of a weight as one class."""
    merged = list(dict.fromkeys((min(kd, G), w) for (kd, w), _ in cls))
    counts, held = [0] * len(merged), [0] * len(merged)
    for ((kd, w), cnt), c in zip(cls, comp):
        j = merged.index((min(kd, G), w))
        counts[j], held[j] = counts[j] + cnt, held[j] + c
    cls, comp = list(zip(merged, counts)), tuple(held)
    dist, values, before = {comp: Fraction(1)}, Fraction(0), kinds_of(cls, G, comp)
    for _ in range(H - sum(kept)):
        dist, used = one_card_more(cls, W, dist)
        values += used
    chance = Fraction(0)
    for c, q in dist.items():
        drawn = [x - y for x, y in zip(kinds_of(cls, G, c)[:G], before[:G])]
        if meets_acceptable([x + y for x, y in zip(kept[:G], drawn)], H, conds):
            chance += q
    return chance, values


# The choices of the cards kept worked out so far, by the way they are found and the
# game (its deck and acceptable hands), under either law the same.
CHOICES = {}


def partial_turn_choice(a, key, memo):
    """The kind counts the player keeps of a failed opening hand (kind counts `key`)
    under the partial rule with turns: of every choice of them (any number of each kind,
    0 to the hand's), the one that gives a goal by the last turn the best chance, judged
    on the cards kept and the H - kept drawn for those put back and the turns' cards, all
    of them a set drawn under the uniform law from the deck less the whole opening hand
    (ways over the sets of that many cards, compared exactly: choices that keep different
    numbers draw different numbers); of choices just as likely, the smallest by (others,
    redraw cards, last group, ..., first group)."""
    if key in memo:
        return memo[key]
    G, H, more = len(a.counts), a.hand, a.turn - (1 if a.on == "play" else 0)
    best, draws = None, {}
    for c in product(*(range(n + 1) for n in key)):
        m = H - sum(c) + more
        if m not in draws:
            draws[m] = uniform_draws(a, key, m)
        ways = sum(w for d, w in draws[m] if goal_holds([x + y for x, y in zip(c[:G], d)], a.goals))
        chance = Fraction(ways, comb(a.deck - H, m))
        order = (-chance, c[G + 1], c[G]) + tuple(reversed(c[:G]))
        if best is None or order < best[0]:
            best = (order, c)
    memo[key] = best[1]
    return best[1]


def drawn_after(cls, W, G, comp, n):
    """From an opening hand of class counts `comp`: for each number s of cards drawn
    after it, 0 to n, {group counts of the s cards: chance}, and the expected values the
    first s draws use, the cards drawn one by one as the law says from the deck less the
    opening hand (and less the cards drawn before). No goal reads the redraw and the
    other cards, so the draws take those of a weight as one class."""
    merged = list(dict.fromkeys((min(kd, G), w) for (kd, w), _ in cls))
    counts, held = [0] * len(merged), [0] * len(merged)
    for ((kd, w), cnt), c in zip(cls, comp):
        j = merged.index((min(kd, G), w))
        counts[j], held[j] = counts[j] + cnt, held[j] + c
    cls, comp = list(zip(merged, counts)), tuple(held)
    before = kinds_of(cls, G, comp)[:G]
    dist, laws, values = {comp: Fraction(1)}, [], [Fraction(0)]
    for s in range(n + 1):
        law = {}
        for c, q in dist.items():
            d = tuple(x - y for x, y in zip(kinds_of(cls, G, c)[:G], before))
            law[d] = law.get(d, 0) + q
        laws.append(law)
        if s < n:
            dist, used = one_card_more(cls, W, dist)
            values.append(values[-1] + used)
    return laws, values


def solve_partial_turns(a, law, choose=partial_turn_choice):
    """The figures of a game under the partial rule with turns. A good opening hand is
    kept whole; a failed one is mended once, the cards kept found by choose(a, its kind
    counts, memo), and kept whatever it holds: the cards put back replaced by as many,
    then the turns' cards, drawn one by one as the law says from the deck less the
    opening hand. Every trial keeps a hand; by_turn[t] is the chance a goal holds on the
    hand kept and the turns' cards drawn by turn t."""
    cls, W = classes(a, law)
    G, H, T = len(a.counts), a.hand, a.turn
    play = 1 if a.on == "play" else 0
    more = T - play
    _, vals, by_class = hand_laws(cls, W, G, H)
    memo = CHOICES.setdefault((choose, a.deck, tuple(a.counts), a.keep, H, repr(a.conds), T, a.on,
                               repr(a.goals)), {})
    opening, values, by_turn = Fraction(0), vals[H], [Fraction(0)] * (T + 1)
    for comp, p in by_class[H].items():
        key = tuple(kinds_of(cls, G, comp))
        if meets_acceptable(key[:G], H, a.conds):
            opening += p
            kept, drawn = key, 0
        else:
            kept = choose(a, key, memo)
            drawn = H - sum(kept)          # the cards drawn for those put back
        laws, used = drawn_after(cls, W, G, comp, drawn + more)
        values += p * used[drawn + more]
        for t in range(1, T + 1):
            by_turn[t] += p * sum(q for d, q in laws[drawn + t - play].items()
                                  if goal_holds([x + y for x, y in zip(kept[:G], d)], a.goals))
    return [("opening", opening), ("chain", Fraction(1)), ("expected_count", by_turn[T] * TRIALS),
            ("likely_counts", likely_counts(by_turn[T])), (f"good_with[{H}]", Fraction(1)),
            ("uncounted", Fraction(0)), ("hands", 2 - opening), ("values", values)] + \
        [(f"by_turn[{t}]", by_turn[t]) for t in range(1, T + 1)] + [("seen", Fraction(H + more))]


def solve_partial(a, law, choose=partial_choice):
    """The figures of a game under the partial rule, the cards kept of a failed opening
    hand found by choose(a, its kind counts, memo)."""
    cls, W = classes(a, law)
    G, H = len(a.counts), a.hand
    _, vals, by_class = hand_laws(cls, W, G, H)
    memo = CHOICES.setdefault((choose, a.deck, tuple(a.counts), a.keep, H, repr(a.conds)), {})
    opening, later, extra = Fraction(0), Fraction(0), Fraction(0)
    for comp, p in by_class[H].items():
        key = tuple(kinds_of(cls, G, comp))
        if meets_acceptable(key[:G], H, a.conds):
            opening += p
            continue
        chance, used = mended(cls, W, G, comp, choose(a, key, memo), H, a.conds)
        later, extra = later + p * chance, extra + p * used
    chain = opening + later
    return [("opening", opening), ("chain", chain), ("expected_count", chain * TRIALS),
            ("likely_counts", likely_counts(chain)), (f"good_with[{H}]", chain), ("uncounted", 1 - chain),
            ("hands", 2 - opening), ("values", vals[H] + extra)]


def keep_all_keys(a, law):
    """The chain of a game under the partial rule when a failed opening hand keeps every
    card of the groups."""
    return [("keep_all_keys", dict(solve_partial(a, law, keep_groups))["chain"])]


# Figures printed for one game only, after its others.
EXTRA_FIGURES = {"partial_keys": keep_all_keys}


def best_choice(a, key, k):
    """Under the best keep, of a hand drawn (kind counts `key`) at k cards kept: the
    kind counts of the k cards kept and the ways of the turns' cards, drawn under the
    uniform law from the deck less the whole hand, after which some goal holds on them
    and the cards kept by the last turn. Under the smaller rule the hand is kept whole;
    under the full rule any k of its cards may be kept, the most ways best, and of
    choices with as many the smallest by (others, redraw cards, last group, ..., first
    group)."""
    G, more = len(a.counts), a.turn - (1 if a.on == "play" else 0)
    draws = uniform_draws(a, key, more)
    best = None
    for c in product(*(range(n + 1) for n in key)):
        if sum(c) != k:
            continue
        ways = sum(w for d, w in draws if goal_holds([x + y for x, y in zip(c[:G], d)], a.goals))
        order = (-ways, c[G + 1], c[G]) + tuple(reversed(c[:G]))
        if best is None or order < best[0]:
            best = (order, c)
    return best[1], -best[0][0]


def fixed_point(k, settled, again):
    """The V(k) of the best keep: the x with x = settled + the sum over the hands with a
    redraw card, again = [(K, chance)], of chance * max(K, x) (settled: the hands without
    one). Of those hands, the ones kept are those with K >= x: taking them by K, most
    first, x is, for the first j kept for which it falls between the j-th K and the next,
    (settled + their chance * K) / (1 - the others' chance)."""
    if sum(p for _, p in again) == 1:
        sys.exit(f"state k={k}: every hand holds a redraw card, and the best keep has no single value there")
    again = sorted(again, key=lambda kp: kp[0], reverse=True)
    for j in range(len(again) + 1):
        back = sum(p for _, p in again[j:])
        x = (settled + sum(K * p for K, p in again[:j])) / (1 - back)
        if (j == 0 or again[j - 1][0] >= x) and (j == len(again) or again[j][0] <= x):
            return x
    raise AssertionError("the best keep's equation has a solution")


# The best keep's values and decisions, by the game, worked out once under the uniform law.
BEST = {}


def best_rule(a):
    """The best keep (--good best), under the uniform law: V(k), the best chance that a
    trial at k cards kept meets a goal by the last turn (V(D - 1) = 0), and the decisions,
    {(kind counts of a hand drawn at k, k): kind counts kept, None for a hand put back}.
    At k a hand is drawn from the whole deck (k cards under the smaller rule, H under the
    full), its keep value K its best choice's chance; put back, it leads to k again if it
    holds a redraw card, to k - 1 if not; V(k) is the chance of the better of the two over
    the hands at k, and a hand is kept when K is no less than the value it would lead to."""
    at = (a.deck, tuple(a.counts), a.keep, a.hand, a.redraw, a.down_to, a.turn, a.on, repr(a.goals))
    if at in BEST:
        return BEST[at]
    cls, W = classes(a, "uniform")
    G, H, D, more = len(a.counts), a.hand, a.down_to, a.turn - (1 if a.on == "play" else 0)
    dists, _, _ = hand_laws(cls, W, G, H)
    V, keeps = {D - 1: Fraction(0)}, {}
    for k in range(D, H + 1):
        n = k if a.redraw == "smaller" else H
        value = {}
        for key in dists[n]:
            c, ways = best_choice(a, key, k)
            value[key] = Fraction(ways, comb(a.deck - n, more)), c
        settled = sum(p * max(value[key][0], V[k - 1]) for key, p in dists[n].items() if key[G] == 0)
        V[k] = fixed_point(k, settled, [(value[key][0], p) for key, p in dists[n].items() if key[G] > 0])
        for key, (K, c) in value.items():
            keeps[(key, k)] = c if K >= V[k if key[G] > 0 else k - 1] else None
    BEST[at] = V, keeps
    return BEST[at]


def best_lines(a):
    """The lines printed after a best game's figures: the uniform V(k) for each k, and in
    a game of one group and no redraw cards, the counts of the group of the hands kept at
    each k."""
    V, keeps = best_rule(a)
    lines = [f"best_from[{k}] = {dec(V[k], 15)}" for k in range(a.hand, a.down_to - 1, -1)]
    if len(a.counts) == 1 and a.keep == 0:
        for k in range(a.hand, a.down_to - 1, -1):
            kept = sorted(key[0] for (key, at), c in keeps.items() if at == k and c is not None)
            lines.append(f"kept_at[{k}] = {kept}")
    return lines


def solve(a, law):
    if a.redraw == "partial":
        return solve_partial_turns(a, law) if a.turn else solve_partial(a, law)
    cls, W = classes(a, law)
    G, H, D = len(a.counts), a.hand, lowest_kept(a)
    dists, vals, by_class = hand_laws(cls, W, G, H)
    size = (lambda k: k) if a.redraw == "smaller" else (lambda k: H)  # full, same: every hand an opening hand
    keeps = best_rule(a)[1] if a.keeps_best else None  # the best keep's decisions, made under the uniform law
    steps = {}
    for k in range(H, D - 1, -1):
        good = stay = down = Fraction(0)
        for key, p in dists[size(k)].items():
            if keeps[(key, k)] is not None if keeps is not None else can_keep(key[:G], sum(key), k, a.conds):
                good += p
            elif key[G] > 0 or a.redraw == "same":
                stay += p                   # holds a redraw card, or the same rule: same k again
            else:
                down += p
        steps[k] = (good, stay, down)
    if a.redraws is None:
        visits_of, gw, hands, values, reach = uncapped_chain(a, steps, vals, size)
    else:
        visits_of, gw, hands, values, reach = capped_chain(a, steps, vals, size)
    chain = sum(gw.values())
    counts, by_turn, seen = chain, [], None
    if a.turn:
        by_turn, turn_values, seen = turns(a, cls, W, by_class, visits_of, size, keeps)
        values, counts = values + turn_values, by_turn[a.turn]
    out = [("opening", steps[H][0]), ("chain", chain), ("expected_count", counts * TRIALS),
           ("likely_counts", likely_counts(counts))]
    out += [(f"good_with[{k}]", gw[k]) for k in range(H, D - 1, -1)]
    out += [("uncounted", reach), ("hands", hands), ("values", values)]
    if a.turn:
        out += [(f"by_turn[{t}]", by_turn[t]) for t in range(1, a.turn + 1)] + [("seen", seen)]
    return out


def uncapped_chain(a, steps, vals, size):
    """The chain without a cap: first the hands before each free redraw, one by one, a
    failed one followed by a hand at the same k whatever it held; then at each state k
    (cards kept) the hands drawn there, a geometric series of the hands with a redraw
    card. The expected hands drawn at each state, good_with, the hands and values of a
    trial, and the chance it ends uncounted: with the last hand, drawn at D - 1 (or, a
    free redraw's, below D) and never judged."""
    H, D = a.hand, lowest_kept(a)
    at, hands, values, uncounted, visits_of, gw = walk_redraws(a, steps, vals, size, a.free, capped=False)
    start, free_good, reach = dict(at), sum(gw.values()), Fraction(0)
    for k in range(H, D - 1, -1):
        good, stay, down = steps[k]
        if stay == 1:
            sys.exit(f"{a.name}: no opening hand can be good, and the trial never ends" if a.redraw == "same" else
                     f"{a.name}: state k={k} never ends")
        reach += at.pop(k, Fraction(0))     # chance of ever reaching k after the free redraws
        visits = reach / (1 - stay)         # expected hands drawn at state k
        visits_of[k] = visits_of.get(k, Fraction(0)) + visits
        gw[k] = gw.get(k, Fraction(0)) + visits * good
        hands, values = hands + visits, values + visits * vals[size(k)]
        reach = visits * down               # chance of ever reaching k-1
    reach += sum(at.values())               # an opening hand below D, never judged
    hands, values = hands + reach, values + reach * vals[size(D - 1)]
    chain, after_free = Fraction(0), Fraction(0)  # G(k) = (good + down G(k-1)) / (1 - stay)
    for k in range(D, H + 1):
        good, stay, down = steps[k]
        chain = (good + down * chain) / (1 - stay)
        after_free += start.get(k, Fraction(0)) * chain
    assert free_good + after_free == sum(gw.values())
    return visits_of, gw, hands, values, uncounted + reach


def walk_redraws(a, steps, vals, size, rounds, capped):
    """The hands of the first `rounds` rounds of a trial, redraw by redraw from the
    opening hand: the chance of a hand at each k after them, the hands and values they
    take, the chance they end uncounted, and the expected hands judged and good ones at
    each k. A hand at D - 1 cards kept is drawn and never judged; a failed hand before
    a free redraw (r < a.free) is followed by one at the same k; with `capped`, a failed
    hand of the last round ends the trial, uncounted."""
    H, D = a.hand, lowest_kept(a)
    at = {H: Fraction(1)}                   # chance of a hand at each k after r redraws
    visits_of, gw = {k: Fraction(0) for k in steps}, {k: Fraction(0) for k in steps}
    hands, values, uncounted = Fraction(0), Fraction(0), Fraction(0)
    for r in range(rounds):
        after = {}
        for k, p in at.items():
            hands, values = hands + p, values + p * vals[size(k)]
            if k < D:
                uncounted += p              # drawn, never judged
                continue
            good, stay, down = steps[k]
            visits_of[k] += p
            gw[k] += p * good
            if capped and r == rounds - 1:
                uncounted += p * (stay + down)  # failed at the last redraw allowed
                continue
            if r < a.free:                  # the redraw after hand r + 1 is free
                after[k] = after.get(k, Fraction(0)) + p * (stay + down)
                continue
            after[k] = after.get(k, Fraction(0)) + p * stay
            after[k - 1] = after.get(k - 1, Fraction(0)) + p * down
        at = after
    return at, hands, values, uncounted, visits_of, gw


def capped_chain(a, steps, vals, size):
    """The chain with at most a.redraws redraws, its state (cards kept, redraws so far):
    the chance of a hand at each state, redraw by redraw. A hand at D - 1 cards kept is
    drawn and never judged; a failed hand at the last redraw allowed ends the trial, as
    one at D - 1 does, uncounted; a failed hand before a free redraw (r < a.free) is
    followed by one at the same k. The same figures as uncapped_chain's, uncounted being
    the chance of either end."""
    _, hands, values, uncounted, visits_of, gw = walk_redraws(a, steps, vals, size, a.redraws + 1, capped=True)
    assert sum(gw.values()) + uncounted == 1
    return {k: v for k, v in visits_of.items() if v}, gw, hands, values, uncounted


# A small game worked out the slow way, card by card, to check solve() under both laws.
CHECK_GAME = ('--deck 12 --group A=3 --group B=3 --group C=3 --good "A>=2" --good "2: A>=1" --keep 1 --hand 4 '
              '--redraw full --down-to 2 --turn 3 --on play --goal "B>=1 C>=1 A<=2" --goal "A>=3 B>=1"')
CHECK_CAP = 3  # redraws in the capped check: paths reach the cap at 4, 3 and 2 cards kept, and the down-to
CHECK_FREE = (1, 2)  # free redraws in the checks with them: with the cap, its paths reach 2 and 3 cards kept


def positions_of(a, law):
    """The deck by position, for the brute forces: each position's kind (group index,
    G the redraw cards, G + 1 the others), its weight under the law, and the weights' sum."""
    G, N = len(a.counts), a.deck
    kind = [i for i, c in enumerate(a.counts) for _ in range(c)] + [G] * a.keep
    kind += [G + 1] * (N - len(kind))
    if law == "uniform":
        return kind, [1] * N, N
    return kind, [32768 // N + (p < 32768 % N) for p in range(N)], 32768


def brute_force(a, law, caps=((None, 0),)):
    """by_turn, seen, values, chain and good_with of a game with turns under the full
    rule or the same rule, from every ordered draw of each hand and of the turns' cards,
    position by position: each hand's chance is summed over its orders, each kept hand's choice found
    by trying every set of the hand's positions to keep, scored by counting every ordered
    draw of the turns' cards (the uniform law), and the turns' cards drawn in order from
    the positions the hand left. The hands of a state follow one another as a geometric
    series: a hand with a redraw card is drawn again at the same state. The figures for
    each (cap on redraws, free redraws) in caps (cap None: no cap), as {(cap, free):
    {figure: value}}, under the full rule; for each (cap, free, "same") in caps, under
    the same rule, as {(cap, free, "same"): {figure: value}}: its hands are those the
    full rule judges at H cards kept, a hand kept whole under either rule."""
    G, N, H, D = len(a.counts), a.deck, a.hand, a.down_to
    kind, weight, W = positions_of(a, law)
    more = a.turn - (1 if a.on == "play" else 0)

    def ordered(pool, n, held):
        """(sequence, chance, values used) of every ordered draw of n positions of pool."""
        if n == 0:
            yield (), Fraction(1), Fraction(0)
            return
        for p in pool:
            rest = [q for q in pool if q != p]
            first, used = Fraction(weight[p], W - held), Fraction(W, W - held)
            for seq, chance, values in ordered(rest, n - 1, held + weight[p]):
                yield (p,) + seq, first * chance, used + values

    def groups_of(positions):
        return [sum(1 for p in positions if kind[p] == i) for i in range(G)]

    def kinds(positions):
        return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

    def acceptable(positions, k):
        return any(fewest <= k and (most is None or k <= most) and
                   all(lo <= n and (hi is None or n <= hi) for n, (lo, hi) in zip(groups_of(positions), bounds))
                   for bounds, (fewest, most) in a.conds)

    hands, hand_values = {}, Fraction(0)
    for seq, chance, values in ordered(list(range(N)), H, 0):
        hands[frozenset(seq)] = hands.get(frozenset(seq), 0) + chance
        hand_values += chance * values
    assert sum(hands.values()) == 1
    scores, turn_laws = {}, {}

    def score(hand, keep):
        """Ordered draws of the turns' cards, every one alike, after which a goal holds."""
        at = (kinds(hand), kinds(keep))
        if at not in scores:
            left = [p for p in range(N) if p not in hand]
            scores[at] = sum(1 for seq in permutations(left, more)
                             if goal_holds([x + y for x, y in zip(groups_of(keep), groups_of(seq))], a.goals))
        return scores[at]

    for hand in hands:
        # for each number of turns' cards drawn, {their group counts: chance}; and the
        # expected values the turns' draws use
        laws, used_by_turns = [{} for _ in range(more + 1)], Fraction(0)
        for seq, q, used in ordered([p for p in range(N) if p not in hand], more, sum(weight[p] for p in hand)):
            used_by_turns += q * used
            for j in range(more + 1):
                drawn = tuple(groups_of(seq[:j]))
                laws[j][drawn] = laws[j].get(drawn, 0) + q
        turn_laws[hand] = laws, used_by_turns
    stats = {}  # at each number of cards kept, a hand's chances: good, with a redraw card, neither; the goals; values
    for k in range(H, D - 1, -1):
        good, stay, down, goal, turn_values = Fraction(0), Fraction(0), Fraction(0), [Fraction(0)] * (a.turn + 1), Fraction(0)
        for hand, chance in hands.items():
            choices = [c for c in combinations(sorted(hand), k) if acceptable(c, k)]
            if not choices:
                if any(kind[p] == G for p in hand):
                    stay += chance
                else:
                    down += chance
                continue
            good += chance
            c = min(choices, key=lambda c: (-score(hand, c), kinds(c)[G + 1], kinds(c)[G])
                    + tuple(reversed(kinds(c)[:G])))
            laws, used = turn_laws[hand]
            turn_values += chance * used
            for t in range(1, a.turn + 1):
                goal[t] += chance * sum(q for drawn, q in laws[t - (1 if a.on == "play" else 0)].items()
                                        if goal_holds([x + y for x, y in zip(groups_of(c), drawn)], a.goals))
        stats[k] = good, stay, down, goal, turn_values
    return {case: walk_hands(a, stats, hand_values, more, *case) for case in caps}


def walk_hands(a, stats, hand_values, more, cap, free, rule="full"):
    """brute_force's figures from the chances of a hand at each number of cards kept:
    every path of hands, one by one, to the cap (2^cap of them at most) or, without a cap
    (None), to the last free redraw, after which the hands of a state follow as a
    geometric series. A failed hand followed by a free redraw (one of the first `free`)
    is followed by a hand at as many cards kept, one with a redraw card or not; under the
    same rule (rule "same") every failed hand is, its hands all at H."""
    H, D = a.hand, a.down_to
    same = rule == "same"
    by_turn, gw, values, uncounted, hands = [Fraction(0)] * (a.turn + 1), {}, Fraction(0), Fraction(0), Fraction(0)
    kept_chance, seen = Fraction(0), Fraction(0)

    def add(k, visits):
        nonlocal by_turn, values, kept_chance, seen, hands
        good, _, _, goal, turn_values = stats[k]
        gw[k] = gw.get(k, Fraction(0)) + visits * good
        kept_chance, seen = kept_chance + visits * good, seen + visits * good * (k + more)
        values += visits * (hand_values + turn_values)
        by_turn = [x + visits * y for x, y in zip(by_turn, goal)]
        hands += visits

    def unjudged(chance):                   # a hand drawn at D - 1 cards kept, never judged
        nonlocal uncounted, values, hands
        uncounted, values, hands = uncounted + chance, values + chance * hand_values, hands + chance

    def series(k, reach):
        if same:                            # every hand at k until one is good
            good, _, _, _, _ = stats[k]
            add(k, reach / good)
            return
        for kept in range(k, D - 1, -1):
            _, stay, down, _, _ = stats[kept]
            visits = reach / (1 - stay)
            add(kept, visits)
            reach = visits * down
        unjudged(reach)

    def path(k, redraws, chance):
        nonlocal uncounted
        if cap is None and redraws >= free:
            series(k, chance)
            return
        if k < D:
            unjudged(chance)
            return
        add(k, chance)
        _, stay, down, _, _ = stats[k]
        if redraws == cap:
            uncounted += chance * (stay + down)
            return
        if redraws < free or same:
            path(k, redraws + 1, chance * stay)
            path(k, redraws + 1, chance * down)
            return
        path(k, redraws + 1, chance * stay)
        path(k - 1, redraws + 1, chance * down)

    path(H, 0, Fraction(1))
    return {"chain": sum(gw.values()), "values": values, "seen": seen / kept_chance, "uncounted": uncounted,
            "hands": hands,
            **{f"good_with[{k}]": v for k, v in gw.items()},
            **{f"by_turn[{t}]": by_turn[t] for t in range(1, a.turn + 1)}}


def check():
    """solve() against brute_force() on CHECK_GAME, under its full rule and under the
    same rule, without a cap and with one, each without free redraws and with them, under
    both laws; in games without redraw cards, caps by the down-to against no cap; free
    redraws against the same game after them (free_after_opening); and the games under
    the same rule against their opening hand (same_after_opening)."""
    a = parse(["--name", "check"] + shlex.split(CHECK_GAME))
    cases = [(cap, free) for free in (0,) + CHECK_FREE for cap in (None, CHECK_CAP)]
    same_cases = [(cap, free, "same") for cap, free in cases]
    for law in ("uniform", "program"):
        slow = brute_force(a, law, cases + same_cases)
        if slow[(CHECK_CAP, 0)]["chain"] >= slow[(None, 0)]["chain"]:
            sys.exit(f"check {law}: a cap of {CHECK_CAP} redraws ends no trial of {a.name}")
        if not slow[(CHECK_CAP, 0, "same")]["chain"] < slow[(None, 0, "same")]["chain"] == 1:
            sys.exit(f"check {law}: a cap of {CHECK_CAP} redraws ends no trial of {a.name} under the same rule, "
                     "or no cap some")
        for free in CHECK_FREE:
            for cap in (None, CHECK_CAP):
                if slow[(cap, free)]["chain"] == slow[(cap, free - 1)]["chain"]:
                    sys.exit(f"check {law}: {free} free redraws, cap {cap}, give {a.name} the chance of {free - 1}")
        for cap, free in cases:
            opts = [] if cap is None else ["--redraws", str(cap)]
            solved = dict(solve(parse(["--name", "check"] + shlex.split(CHECK_GAME) + opts + ["--free", str(free)]),
                                law))
            for key, val in slow[(cap, free)].items():
                if solved[key] != val:
                    sys.exit(f"check {law} cap {cap} free {free} {key}: {solved[key]} against {val} card by card")
            solved = dict(solve(parse(["--name", "check"] + shlex.split(CHECK_GAME) + opts + ["--free", str(free),
                                                                                               "--redraw", "same"]),
                                law))
            if {k for k in solved if k.startswith("good_with")} != {f"good_with[{a.hand}]"}:
                sys.exit(f"check {law} same rule cap {cap} free {free}: good_with other than at H")
            for key, val in slow[(cap, free, "same")].items():
                if solved[key] != val:
                    sys.exit(f"check {law} same rule cap {cap} free {free} {key}: {solved[key]} against {val} "
                             "card by card")
    # Without redraw cards a trial draws at most H - D + 2 hands, the last never judged:
    # a cap of H - D + 1 redraws changes nothing; one of H - D only leaves that last hand
    # undrawn; one of H - D - 1 leaves the hand at D undrawn, which good_with[D] counts.
    for name in ("turns40", "atmost"):
        opts = shlex.split(dict(GAMES)[name])
        most = parse(opts).hand - parse(opts).down_to + 1
        for law in ("uniform", "program"):
            plain = dict(solve(parse(opts), law))
            if dict(solve(parse(opts + ["--redraws", str(most)]), law)) != plain:
                sys.exit(f"check {law}: a cap of {most} redraws changes {name}")
            short = dict(solve(parse(opts + ["--redraws", str(most - 1)]), law))
            if any(short[key] != val for key, val in plain.items() if key not in ("hands", "values")) or \
                    short["hands"] != plain["hands"] - plain["uncounted"] or not 0 < plain["uncounted"]:
                sys.exit(f"check {law}: a cap of {most - 1} redraws draws more than the last hand less in {name}")
            at_d = plain[f"good_with[{parse(opts).down_to}]"]
            shorter = dict(solve(parse(opts + ["--redraws", str(most - 2)]), law))
            if shorter["chain"] != plain["chain"] - at_d or shorter["uncounted"] != plain["uncounted"] + at_d or \
                    (name == "turns40" and not at_d > 0):
                sys.exit(f"check {law}: a cap of {most - 2} redraws takes other than good_with at D from {name}")
    free_after_opening()
    same_after_opening()
    partial_check()
    best_check()
    print(f"check: {a.name} under both laws card by card, {len(slow[(None, 0)])} figures each without a cap and "
          f"{len(slow[(CHECK_CAP, 0)])} with {CHECK_CAP} redraws, each with 0, "
          f"{', '.join(map(str, CHECK_FREE))} free redraws, under its rule and the same rule, agree; caps by the "
          f"down-to agree with no cap; free redraws agree with the game after them; the same rule agrees with "
          f"the opening hand", file=sys.stderr)


# Games, caps and free redraws for free_after_opening: under both rules, with redraw
# cards and without, with turns; free redraws fewer than the cap allows, as many, more.
FREE_AFTER = (("cap_redraw", [None, 2], [1, 2, 3]), ("full5", [None, 1], [1, 3]), ("cap_turns", [None, 1], [1, 2]),
              ("turns40", [None], [2]))


def free_after_opening(games=FREE_AFTER):
    """Free redraws against the game without them: a trial with F free redraws (and a cap
    of N, or none) draws hands at the opening size until one is good or m = F hands
    (m = N + 1 where N < F) have failed; after m failed hands it goes on as a trial
    without free redraws and a cap of N - m redraws (none where there is none), or ends
    uncounted where m = N + 1. With q the chance an opening hand fails and S = 1 + q + ...
    + q^(m-1), each figure that adds up over the hands (chain, good_with, hands, values,
    by_turn, and seen times chain) is S times that of a trial of one hand (a cap of 0
    redraws) plus q^m times the rest's; uncounted is q^m times the rest's (1 where
    nothing follows)."""
    for name, caps, frees in games:
        opts = shlex.split(dict(GAMES)[name])
        opts = [o for i, o in enumerate(opts) if o != "--redraws" and (i == 0 or opts[i - 1] != "--redraws")]
        for law in ("uniform", "program"):
            one = dict(solve(parse(opts + ["--redraws", "0"]), law))
            q = 1 - one["opening"]
            for cap in caps:
                capped = [] if cap is None else ["--redraws", str(cap)]
                for free in frees:
                    if cap is None:
                        m, rest = free, dict(solve(parse(opts), law))
                    elif free <= cap:
                        m, rest = free, dict(solve(parse(opts + ["--redraws", str(cap - free)]), law))
                    else:
                        m, rest = cap + 1, None
                    got = dict(solve(parse(opts + capped + ["--free", str(free)]), law))
                    S = sum(q ** i for i in range(m))
                    for key, val in got.items():
                        if key in ("expected_count", "likely_counts"):
                            continue                # of chain or by_turn, checked
                        if key == "opening":
                            want = one[key]
                        elif key == "uncounted":
                            want = q ** m * (1 if rest is None else rest[key])
                        elif key == "seen":
                            after = 0 if rest is None else rest["seen"] * rest["chain"]
                            want = (S * one["seen"] * one["chain"] + q ** m * after) / got["chain"]
                        else:
                            want = S * one[key] + q ** m * (0 if rest is None else rest[key])
                        if val != want:
                            sys.exit(f"check {law}: {name} cap {cap} free {free} {key}: {val} against {want} "
                                     "after the opening hands")


def same_after_opening(caps=(None, 0, 1, 2, 5)):
    """Each game of GAMES under the same rule, with its own cap and with each of caps,
    against its opening hand alone: the figures of one hand (the game under the smaller
    rule with a cap of 0 redraws, the down-to at H), q the chance it fails. With a cap of
    N redraws a trial draws hand i + 1 with chance q^i, i = 0 to N, each a fresh opening
    hand: each figure that adds up over the hands (chain, good_with[H], hands, values,
    by_turn) is S = 1 + q + ... + q^N times the hand's, seen is the hand's and uncounted
    is q^(N + 1); without a cap S = 1 / (1 - q) and uncounted 0. The free redraws change
    nothing."""
    for name, opts in GAMES:
        a = parse(shlex.split(opts))
        if a.redraw != "same":
            continue
        words, rule_or_cap = shlex.split(opts), ("--redraws", "--redraw")
        base = [o for i, o in enumerate(words) if o not in rule_or_cap and (i == 0 or words[i - 1] not in rule_or_cap)]
        for law in ("uniform", "program"):
            one = dict(solve(parse(base + ["--redraw", "smaller", "--down-to", str(a.hand), "--redraws", "0"]), law))
            q = 1 - one["opening"]
            for cap in dict.fromkeys((a.redraws, *caps)):
                capped = [] if cap is None else ["--redraws", str(cap)]
                S = 1 / (1 - q) if cap is None else sum(q ** i for i in range(cap + 1))
                for free in (0, 3):
                    got = solve(parse(base + ["--redraw", "same", "--free", str(free)] + capped), law)
                    if [key for key, _ in got] != [key for key, _ in one.items()]:
                        sys.exit(f"check {law}: {name} cap {cap} free {free} prints other figures than one hand")
                    for key, val in got:
                        if key in ("expected_count", "likely_counts"):
                            continue                # of chain or by_turn, checked
                        if key in ("opening", "seen"):
                            want = one[key]
                        elif key == "uncounted":
                            want = 0 if cap is None else q ** (cap + 1)
                        else:
                            want = S * one[key]
                        if val != want:
                            sys.exit(f"check {law}: {name} cap {cap} free {free} {key}: {val} against {want} "
                                     "from one opening hand")


# A small game under the partial rule, worked out card by card: redraw cards, and an
# upper bound on A, so that keeping fewer of a group's cards can be best.
PARTIAL_CHECK_GAME = ('--deck 10 --group A=3 --group B=3 --good "A>=1 A<=2 B>=1" --good "B>=3" --keep 1 --hand 4 '
                      '--redraw partial')


def partial_brute_force(a, law):
    """solve_partial's figures from every ordered draw of the opening hand and of the
    cards drawn for those put back, position by position: each opening hand's chance
    summed over its orders; a failed one's cards kept found by trying every set of its
    positions, scored by the ordered draws of the cards put back's number of the
    positions it left, every one alike (the uniform law), after which the hand is
    acceptable, over all of them; the cards drawn in order, as the law says, from the
    positions it left."""
    G, N, H = len(a.counts), a.deck, a.hand
    kind, weight, W = positions_of(a, law)

    def ordered(pool, n, held):
        """(sequence, chance, values used) of every ordered draw of n positions of pool."""
        if n == 0:
            yield (), Fraction(1), Fraction(0)
            return
        for p in pool:
            first, used = Fraction(weight[p], W - held), Fraction(W, W - held)
            for seq, chance, values in ordered([q for q in pool if q != p], n - 1, held + weight[p]):
                yield (p,) + seq, first * chance, used + values

    def kinds(positions):
        return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

    def acceptable(positions):
        return meets_acceptable(list(kinds(positions)[:G]), H, a.conds)

    hands, values = {}, Fraction(0)
    for seq, chance, used in ordered(list(range(N)), H, 0):
        hands[frozenset(seq)] = hands.get(frozenset(seq), 0) + chance
        values += chance * used
    opening, chain, scores = Fraction(0), Fraction(0), {}
    for hand, chance in hands.items():
        if acceptable(hand):
            opening += chance
            continue
        left = [p for p in range(N) if p not in hand]

        def score(keep):
            at = (kinds(hand), kinds(keep))
            if at not in scores:
                seqs = list(permutations(left, H - len(keep)))
                scores[at] = Fraction(sum(1 for seq in seqs if acceptable(keep + seq)), len(seqs))
            return scores[at]

        keep = min((c for k in range(H + 1) for c in combinations(sorted(hand), k)),
                   key=lambda c: (-score(c), kinds(c)[G + 1], kinds(c)[G]) + tuple(reversed(kinds(c)[:G])))
        for seq, q, used in ordered(left, H - len(keep), sum(weight[p] for p in hand)):
            values += chance * q * used
            if acceptable(keep + seq):
                chain += chance * q
    chain += opening
    return {"opening": opening, "chain": chain, f"good_with[{H}]": chain, "uncounted": 1 - chain,
            "hands": 2 - opening, "values": values}


# A small game under the partial rule with turns, worked out card by card: redraw cards,
# an upper bound on A in a goal, so that keeping fewer of a group's cards can be best; by
# the first and the second turn, on the play and on the draw.
PARTIAL_TURNS_CHECK_GAME = ('--deck 10 --group A=3 --group B=3 --good "A>=1 B>=1" --keep 1 --hand 4 '
                            '--redraw partial --goal "A>=1 A<=2 B>=2" --goal "B>=3"')
PARTIAL_TURNS_CHECK_TURNS = (("1", "play"), ("2", "play"), ("1", "draw"), ("2", "draw"))


def partial_turns_brute_force(a, law):
    """solve_partial_turns's figures from every ordered draw of the opening hand and of
    the cards drawn after it, position by position: each opening hand's chance summed
    over its orders; a good one kept whole; a failed one's cards kept found by trying
    every set of its positions, scored by the share of the ordered draws (every one
    alike, the uniform law) of the cards put back's number and the turns' cards from the
    positions it left after which a goal holds on the cards kept and those drawn; the
    cards then drawn in order, as the law says, from the positions the opening hand left.
    Also the choice of each failed hand, {hand: positions kept}, and the failed hands
    with choices of other kind counts just as good."""
    G, N, H, T = len(a.counts), a.deck, a.hand, a.turn
    play = 1 if a.on == "play" else 0
    more = T - play
    kind, weight, W = positions_of(a, law)

    def ordered(pool, n, held):
        """(sequence, chance, values used) of every ordered draw of n positions of pool."""
        if n == 0:
            yield (), Fraction(1), Fraction(0)
            return
        for p in pool:
            first, used = Fraction(weight[p], W - held), Fraction(W, W - held)
            for seq, chance, values in ordered([q for q in pool if q != p], n - 1, held + weight[p]):
                yield (p,) + seq, first * chance, used + values

    def kinds(positions):
        return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

    def goal(positions):
        return goal_holds(list(kinds(positions)[:G]), a.goals)

    hands, values = {}, Fraction(0)
    for seq, chance, used in ordered(list(range(N)), H, 0):
        hands[frozenset(seq)] = hands.get(frozenset(seq), 0) + chance
        values += chance * used
    opening, by_turn, choices, ties = Fraction(0), [Fraction(0)] * (T + 1), {}, set()
    for hand, chance in hands.items():
        left = [p for p in range(N) if p not in hand]
        if meets_acceptable(list(kinds(hand)[:G]), H, a.conds):
            opening += chance
            keep = tuple(sorted(hand))
        else:
            def score(keep):
                seqs = list(permutations(left, H - len(keep) + more))
                return Fraction(sum(1 for seq in seqs if goal(keep + seq)), len(seqs))

            scored = [(score(c), c) for k in range(H + 1) for c in combinations(sorted(hand), k)]
            keep = min(scored, key=lambda sc: (-sc[0], kinds(sc[1])[G + 1], kinds(sc[1])[G])
                       + tuple(reversed(kinds(sc[1])[:G])))[1]
            if len({kinds(c) for sc, c in scored if sc == max(scored)[0]}) > 1:
                ties.add(hand)
            choices[hand] = keep
        drawn = H - len(keep)
        for seq, q, used in ordered(left, drawn + more, sum(weight[p] for p in hand)):
            values += chance * q * used
            for t in range(1, T + 1):
                if goal(keep + seq[:drawn + t - play]):
                    by_turn[t] += chance * q
    out = {"opening": opening, "chain": Fraction(1), f"good_with[{H}]": Fraction(1), "uncounted": Fraction(0),
           "hands": 2 - opening, "values": values, **{f"by_turn[{t}]": by_turn[t] for t in range(1, T + 1)},
           "seen": Fraction(H + more)}
    return out, choices, ties


def partial_turns_check():
    """The partial rule with turns: solve() against partial_turns_brute_force on
    PARTIAL_TURNS_CHECK_GAME by each of PARTIAL_TURNS_CHECK_TURNS, under both laws (every
    figure, and the kind counts kept of every failed hand); the game such that, in some of
    them, a failed hand puts back a card of a group, keeps more cards by the second turn
    than by the first, and has choices of other kind counts just as good. Each game of
    GAMES under the partial rule without turns, with a goal for each of its acceptable
    hands by the first turn on the play, against the game without turns: by_turn[1] its
    chain, the same opening, hands and values. And in partial_fewer some failed hand's
    best choice keeps fewer cards of a group than it holds."""
    met, kept_by = set(), {}
    for turn, on in PARTIAL_TURNS_CHECK_TURNS:
        a = parse(["--name", "partial_turns_check"] + shlex.split(PARTIAL_TURNS_CHECK_GAME) +
                  ["--turn", turn, "--on", on])
        at, G = f"partial_turns_check by turn {turn} on the {on}", len(a.counts)
        kind = positions_of(a, "uniform")[0]

        def kinds(positions):
            return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

        for law in ("uniform", "program"):
            slow, choices, ties = partial_turns_brute_force(a, law)
            solved = dict(solve(a, law))
            if set(solved) - set(slow) - {"expected_count", "likely_counts"} or set(slow) - set(solved):
                sys.exit(f"check {law}: {at} prints other figures than card by card")
            for key, val in slow.items():
                if solved[key] != val:
                    sys.exit(f"check {law}: {at} {key}: {solved[key]} against {val} card by card")
            if solved["expected_count"] != solved[f"by_turn[{a.turn}]"] * TRIALS:
                sys.exit(f"check {law}: {at} expected_count is not by_turn[T] times the trials")
        for hand, c in choices.items():
            fast = partial_turn_choice(a, kinds(hand), {})
            if fast != kinds(c):
                sys.exit(f"check: {at} keeps {fast} of {kinds(hand)}, card by card {kinds(c)}")
            if any(x < y for x, y in zip(kinds(c)[:G], kinds(hand)[:G])):
                met.add("a group's card put back")
            kept_by.setdefault((on, kinds(hand)), {})[turn] = len(c)
        if ties:
            met.add("choices just as good")
    if any(by["2"] > by["1"] for by in kept_by.values()):
        met.add("more cards kept by the second turn")
    for case in ("a group's card put back", "more cards kept by the second turn", "choices just as good"):
        if case not in met:
            sys.exit(f"check: partial_turns_check has no failed hand with {case}")
    for name, opts in GAMES:
        words = shlex.split(opts)
        b = parse(words)
        if b.redraw != "partial" or b.turn:
            continue
        goals = [w for i, w in enumerate(words) if i and words[i - 1] == "--good"]
        if any(":" in g for g in goals):
            continue
        turned = parse(words + ["--turn", "1", "--on", "play"] + [w for g in goals for w in ("--goal", g)])
        for law in ("uniform", "program"):
            plain, one = dict(solve(b, law)), dict(solve(turned, law))
            if one["by_turn[1]"] != plain["chain"] or \
                    any(one[key] != plain[key] for key in ("opening", "hands", "values")):
                sys.exit(f"check {law}: {name} by the first turn on the play, its acceptable hands its goals, "
                         "against the game without turns")
    b = parse(shlex.split(dict(GAMES)["partial_fewer"]))
    G, dists = len(b.counts), hand_laws(*classes(b, "uniform"), len(b.counts), b.hand)[0]
    if not any(any(x < y for x, y in zip(partial_turn_choice(b, key, {})[:G], key[:G]))
               for key in dists[b.hand] if not meets_acceptable(key[:G], b.hand, b.conds)):
        sys.exit("check: partial_fewer keeps every card of each group of every failed hand")
    print(f"check: partial_turns_check by {len(PARTIAL_TURNS_CHECK_TURNS)} turns and sides, both laws, card by card "
          f"agrees; the partial rule by the first turn on the play agrees with it without turns", file=sys.stderr)


def partial_check():
    """solve_partial against partial_brute_force on PARTIAL_CHECK_GAME under both laws;
    the best choice no worse than keeping every card of the groups, or every card, or
    none, and better in some game; and partial_keys under the uniform law against
    counts of sets of cards: its opening hand holds an A and a B, and keep_all_keys,
    after a failed opening hand with a A and b B cards, draws its 7 - a - b others'
    number from the 53 cards left, of which 4 - a are A and 4 - b B."""
    a = parse(["--name", "partial_check"] + shlex.split(PARTIAL_CHECK_GAME))
    for law in ("uniform", "program"):
        slow = partial_brute_force(a, law)
        solved = dict(solve(a, law))
        if set(slow) - set(solved) or [k for k in solved if k.startswith("good_with")] != [f"good_with[{a.hand}]"]:
            sys.exit(f"check {law}: {a.name} prints other figures than card by card")
        for key, val in slow.items():
            if solved[key] != val:
                sys.exit(f"check {law}: {a.name} {key}: {solved[key]} against {val} card by card")
    better = set()
    for name in [n for n, opts in GAMES if parse(shlex.split(opts)).redraw == "partial"]:
        b = parse(["--name", name] + shlex.split(dict(GAMES)[name]))
        # without turns the chance of a good hand; with them, of a goal by the last turn
        figure, rule = (f"by_turn[{b.turn}]", solve_partial_turns) if b.turn else ("chain", solve_partial)
        best = dict(solve(b, "uniform"))[figure]
        others = [dict(rule(b, "uniform", choose))[figure]
                  for choose in (keep_groups, lambda _, key, __: key, lambda _, key, __: (0,) * len(key))]
        if any(best < other for other in others):
            sys.exit(f"check: {name}: the best choice does worse than another")
        if all(best > other for other in others):
            better.add(bool(b.turn))
    if better != {False, True}:
        sys.exit("check: the best choice does no better than the simple ones in any game, with turns or without")
    partial_turns_check()
    b = parse(["--name", "partial_keys"] + shlex.split(dict(GAMES)["partial_keys"]))
    sets = comb(60, 7)
    opening = Fraction(sets - 2 * comb(56, 7) + comb(52, 7), sets)
    keep_all = opening
    for na in range(5):
        for nb in range(5):
            rest = 7 - na - nb
            if rest < 0 or (na >= 1 and nb >= 1):
                continue
            hands = comb(4, na) * comb(4, nb) * comb(52, rest)
            # sets of `rest` of the 53 cards left giving no A (where na = 0) or no B (where nb = 0)
            no_a, no_b, neither = comb(53 - (4 - na), rest), comb(53 - (4 - nb), rest), comb(53 - 8 + na + nb, rest)
            fail = (no_a if na == 0 else 0) + (no_b if nb == 0 else 0) - (neither if na == nb == 0 else 0)
            keep_all += Fraction(hands, sets) * Fraction(comb(53, rest) - fail, comb(53, rest))
    if dict(solve(b, "uniform"))["opening"] != opening or dict(keep_all_keys(b, "uniform"))["keep_all_keys"] != keep_all:
        sys.exit("check: partial_keys's opening hand or keep_all_keys against counts of sets of cards")
    print(f"check: {a.name} under both laws card by card agrees; the best choice is no worse than keeping the "
          f"groups' cards, every card or none; partial_keys agrees with counts of sets of cards", file=sys.stderr)


# A small game under the best keep, worked out card by card under both of its rules:
# two groups, a redraw card, the goals by the second turn; and the player's own rule.
BEST_CHECK_GAME = ('--deck 10 --group A=3 --group B=3 --keep 1 --hand 4 --down-to 2 --good best --good "A>=1 B>=1" '
                   '--compare --turn 2 --goal "A>=1 B>=2" --goal "A>=2"')


def best_brute_force(a, law):
    """The best keep's figures, and its V(k) and decisions, from the deck position by
    position. The decisions: every set of n positions (n = k cards kept under the smaller
    rule, H under the full) is a hand at k, each as likely under the uniform law; its keep
    value the best of every set of k of its positions, each scored by the share of the
    ordered draws of the turns' cards from the positions it left after which some goal
    holds, ties to the smallest by (others, redraw cards, last group, ..., first group);
    V(k) found by trying decisions in turn: from keeping every hand, the chance x of the
    decisions so far (x = the mean, over the hands, of K for a hand kept, V(k - 1) for one
    put back without a redraw card, x for one with), and then keeping the hands whose K is
    no less than x, or V(k - 1), until the decisions stay the same. The figures: each hand's
    chance under the law summed over its ordered draws, the turns' cards drawn in order
    from the positions the hand left, the hands at each k following one another as a
    geometric series, a hand with a redraw card put back drawn again at k."""
    G, N, H, D = len(a.counts), a.deck, a.hand, a.down_to
    more = a.turn - (1 if a.on == "play" else 0)
    kind, weight, W = positions_of(a, law)
    size = (lambda k: k) if a.redraw == "smaller" else (lambda k: H)

    def ordered(pool, n, held):
        """(sequence, chance, values used) of every ordered draw of n positions of pool."""
        if n == 0:
            yield (), Fraction(1), Fraction(0)
            return
        for p in pool:
            first, used = Fraction(weight[p], W - held), Fraction(W, W - held)
            for seq, chance, values in ordered([q for q in pool if q != p], n - 1, held + weight[p]):
                yield (p,) + seq, first * chance, used + values

    def groups_of(positions):
        return [sum(1 for p in positions if kind[p] == i) for i in range(G)]

    def kinds(positions):
        return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

    def score(hand, keep):
        left = [p for p in range(N) if p not in hand]
        seqs = list(permutations(left, more))
        return Fraction(sum(1 for seq in seqs if goal_holds([x + y for x, y in zip(groups_of(keep), groups_of(seq))],
                                                            a.goals)), len(seqs))

    V, decided, ties, level = {D - 1: Fraction(0)}, {}, set(), set()
    for k in range(D, H + 1):
        sets, best = list(combinations(range(N), size(k))), {}
        for hand in sets:
            scored = [(score(hand, c), c) for c in combinations(hand, k)]
            best[hand] = min(scored, key=lambda sc: (-sc[0], kinds(sc[1])[G + 1], kinds(sc[1])[G])
                             + tuple(reversed(kinds(sc[1])[:G])))
            if len({kinds(c) for sc, c in scored if sc == best[hand][0]}) > 1:
                ties.add((hand, k))     # choices of other cards just as good
        again = {hand: any(kind[p] == G for p in hand) for hand in sets}
        keep = {hand: True for hand in sets}
        while True:
            back = sum(1 for hand in sets if again[hand] and not keep[hand])
            x = sum(best[hand][0] if keep[hand] else V[k - 1] for hand in sets if keep[hand] or not again[hand]) \
                / (len(sets) - back)
            now = {hand: best[hand][0] >= (x if again[hand] else V[k - 1]) for hand in sets}
            if now == keep:
                break
            keep = now
        V[k] = x
        for hand in sets:
            decided[(hand, k)] = best[hand][1] if keep[hand] else None
            if best[hand][0] == (x if again[hand] else V[k - 1]):
                level.add((hand, k))    # kept, as likely as put back
    hands, hand_values, turn_laws = {}, {}, {}
    for n in {size(k) for k in range(D - 1, H + 1)}:
        hands[n], hand_values[n] = {}, Fraction(0)
        for seq, chance, values in ordered(list(range(N)), n, 0):
            hands[n][tuple(sorted(seq))] = hands[n].get(tuple(sorted(seq)), 0) + chance
            hand_values[n] += chance * values
    stats = {}  # at each k: a hand's chances kept, put back with a redraw card, put back without; goals; values; seen
    for k in range(H, D - 1, -1):
        good, stay, down, goal, turn_values, seen = (Fraction(0),) * 3 + ([Fraction(0)] * (a.turn + 1),) + \
            (Fraction(0),) * 2
        for hand, chance in hands[size(k)].items():
            c = decided[(hand, k)]
            if c is None:
                if any(kind[p] == G for p in hand):
                    stay += chance
                else:
                    down += chance
                continue
            good, seen = good + chance, seen + chance * (k + more)
            for seq, q, used in ordered([p for p in range(N) if p not in hand], more, sum(weight[p] for p in hand)):
                turn_values += chance * q * used
                for t in range(1, a.turn + 1):
                    if goal_holds([x + y for x, y in zip(groups_of(c), groups_of(seq[:t - (a.on == "play")]))],
                                  a.goals):
                        goal[t] += chance * q
        stats[k] = good, stay, down, goal, turn_values, seen
    out = {"opening": stats[H][0]}
    reach, hands_drawn, values, by_turn, kept, seen = Fraction(1), Fraction(0), Fraction(0), [Fraction(0)] * \
        (a.turn + 1), Fraction(0), Fraction(0)
    for k in range(H, D - 1, -1):
        good, stay, down, goal, turn_values, seen_k = stats[k]
        visits = reach / (1 - stay)
        out[f"good_with[{k}]"] = visits * good
        hands_drawn, values = hands_drawn + visits, values + visits * (hand_values[size(k)] + turn_values)
        by_turn = [x + visits * y for x, y in zip(by_turn, goal)]
        kept, seen, reach = kept + visits * good, seen + visits * seen_k, visits * down
    out.update({"chain": kept, "uncounted": reach, "hands": hands_drawn + reach,
                "values": values + reach * hand_values[size(D - 1)], "seen": seen / kept,
                **{f"by_turn[{t}]": by_turn[t] for t in range(1, a.turn + 1)}})
    return out, V, decided, ties, level


def best_check():
    """The best keep: solve() and best_rule() against best_brute_force() on BEST_CHECK_GAME
    under its smaller and its full rule, on the play and on the draw, under both laws
    (every figure, V(k), and the decision on every hand); the game such that, in some of
    these, a hand with a redraw card is put back at the same k, one without at k > D, a
    hand is kept as likely as put back, and a hand kept holding redraw or other cards is
    kept by the order of a tie. And in every game of GAMES under the best keep and in the
    small one: V(H) the uniform by_turn[T], V(k) no less than V(k - 1), and V(H) no less
    than the chance under the player's own rule, where there is one, and under keeping
    every hand."""
    met = set()
    variants = [shlex.split(BEST_CHECK_GAME) + ["--redraw", rule, "--on", on]
                for rule in ("smaller", "full") for on in ("play", "draw")]
    for words in variants:
        a = parse(["--name", "best_check"] + words)
        at, G = f"best_check {a.redraw} on the {a.on}", len(a.counts)
        V, keeps = best_rule(a)
        for law in ("uniform", "program"):
            slow, slow_V, decided, ties, level = best_brute_force(a, law)
            solved = dict(solve(a, law))
            if set(solved) - set(slow) - {"expected_count", "likely_counts"} or set(slow) - set(solved):
                sys.exit(f"check {law}: {at} prints other figures than card by card")
            for key, val in slow.items():
                if solved[key] != val:
                    sys.exit(f"check {law}: {at} {key}: {solved[key]} against {val} card by card")
            if slow_V != V:
                sys.exit(f"check {law}: {at} V(k): {V} against {slow_V} card by card")
        kind = positions_of(a, "uniform")[0]

        def kinds(positions):
            return tuple(sum(1 for p in positions if kind[p] == i) for i in range(G + 2))

        for (hand, k), c in decided.items():
            if keeps[(kinds(hand), k)] != (None if c is None else kinds(c)):
                sys.exit(f"check: {at} keeps {keeps[(kinds(hand), k)]} of {kinds(hand)} at {k}, card by card "
                         f"{None if c is None else kinds(c)}")
        for (hand, k), c in decided.items():
            if c is None:
                met.add("redraw card put back" if kinds(hand)[G] > 0 else
                        "no redraw card put back above D" if k > a.down_to else "put back at D")
        met.update("kept as likely as put back" for at in level if decided[at] is not None)
        met.update("redraw or other cards kept by a tie" for at in ties
                   if decided[at] is not None and sum(kinds(decided[at])[G:]))
    for case in ("redraw card put back", "no redraw card put back above D", "kept as likely as put back",
                 "redraw or other cards kept by a tie"):
        if case not in met:
            sys.exit(f"check: best_check has no hand {case}")
    if "put back at D" in met:
        sys.exit("check: best_check puts back a hand without a redraw card at D")
    games = [shlex.split(opts) for _, opts in GAMES if parse(shlex.split(opts)).keeps_best]
    for words in games + variants:
        a = parse(words)
        V = best_rule(a)[0]
        T, H = a.turn, a.hand
        if dict(solve(a, "uniform"))[f"by_turn[{T}]"] != V[H]:
            sys.exit(f"check: {' '.join(words)}: V(H) is not the uniform by_turn[T]")
        if any(V[k] < V[k - 1] for k in range(a.down_to, H + 1)):
            sys.exit(f"check: {' '.join(words)}: V(k) less than V(k - 1)")
        if a.keep and not any(c is None and key[len(a.counts)] > 0 for (key, _), c in best_rule(a)[1].items()):
            sys.exit(f"check: {' '.join(words)}: no hand with a redraw card put back, the same k never drawn again")
        def without(words, drop):
            """words less --compare and each --good with a text that drop() takes."""
            return [w for i, w in enumerate(words) if w != "--compare" and not
                    (w == "--good" and drop(words[i + 1])) and not (i and words[i - 1] == "--good" and drop(w))]

        own = [without(words, lambda t: t.strip().lower() == "best")] if a.good else []
        for rule in own + [without(words, lambda t: True) + ["--good", "any"]]:
            other = dict(solve(parse(rule), "uniform"))[f"by_turn[{T}]"]
            if V[H] < other:
                sys.exit(f"check: {' '.join(words)}: the best keep, {V[H]}, less than {other} by {' '.join(rule)}")
    print(f"check: best_check under the smaller and the full rule, on the play and on the draw, both laws, card "
          f"by card agrees; each game under the best keep no worse than the player's own rule or keeping every hand",
          file=sys.stderr)


def likely_counts(p):
    """The counts that hold 99.9 % of runs of TRIALS trials with chance p, by the
    normal approximation of the binomial law."""
    z = Decimal(NormalDist().inv_cdf(0.9995))
    mean = Decimal(p.numerator) / Decimal(p.denominator) * TRIALS
    sd = (mean * (1 - mean / TRIALS)).sqrt()
    low = int((mean - z * sd).to_integral_value(rounding="ROUND_CEILING"))
    high = int((mean + z * sd).to_integral_value(rounding="ROUND_FLOOR"))
    return f"{low} to {high}"


def dec(x, places=12):
    """Decimal string of a Fraction, rounded half away from zero."""
    sign, x = ("-" if x < 0 else ""), abs(x)
    q = int(x * 10 ** places + Fraction(1, 2))
    return f"{sign}{q // 10 ** places}.{q % 10 ** places:0{places}d}"


def main():
    runs = [parse(sys.argv[1:])] if len(sys.argv) > 1 else \
        [parse(["--name", n] + shlex.split(opts)) for n, opts in GAMES]
    if len(sys.argv) == 1:
        check()
    for a in runs:
        print(a.name)
        for law in ("uniform", "program"):
            for key, val in solve(a, law) + EXTRA_FIGURES.get(a.name, lambda *_: [])(a, law):
                shown = val if isinstance(val, str) else dec(val, 3 if key == "expected_count" else 12)
                print(f"{law} {key} {shown}")
        if a.keeps_best:
            print("\n".join(best_lines(a)))
        print()


if __name__ == "__main__":
    main()
