// Games for the tests that hold for any game: a table of the players' usual
// questions and edge cases, and random games.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game.hpp"
#include "options.hpp"
#include "run_checks.hpp"

// The table and random_games fill this by position, name first and game second, so the order of
// the two fields has to stay.
struct named_game {
    std::string name;  // what the game is, or the options that ask for it
    game g;
};

// The game that handsim-exact's options ask for; they must be valid.
inline game game_of(const std::vector<std::string>& options) {
    // Options left out take the reader's defaults, so a row spells out only what matters to it.
    const options_read read = read_options(options);
    // An exception, because a helper that returns a game has no other way to report a bad row. The
    // table is built in one expression, so a single invalid row keeps games_to_test from returning
    // any game.
    if (!read.problem.message.empty()) throw std::invalid_argument(to_text(read.problem));
    // Hands back the game alone; what else was read beside it, such as the seed, is dropped.
    return read.asked.g;
}

// Rows take one of two forms. The values of needing are the cards of each needed kind, the redraw
// cards, the deck size and the opening hand, so {2, 2, 2}, 10, 16, 7 has 16 - 10 = 6 cards beside
// the redraw cards and every 7-card hand holds at least one of those. Rows for game_of say the
// same in option text, where --keep gives the redraw cards, and can add bounds, redraw rules,
// turns and goals.
inline std::vector<named_game> games_to_test() {
    // Built afresh and returned by value at each call, so a test may change its copy. A new row is
    // picked up by every test that loops over the table, and its name should tell it apart from
    // the others, since it is what a failure prints.
    return {
        {"the original game", ORIGINAL_GAME},
        {"one kind-1 card fewer, one kind-2 card more", needing({7, 5, 10}, 2, 60, 7)},
        {"a 40-card deck", needing({4, 4, 8}, 2, 40, 7)},
        {"three kind-4 cards", needing({8, 4, 10}, 3, 60, 7)},
        {"two needed kinds", needing({8, 4}, 2, 60, 7)},
        {"a 6-card opening hand", needing({8, 4, 10}, 2, 60, 6)},
        {"one needed kind, no kind 4, 3-card hands", needing({5}, 0, 20, 3)},
        {"a needed kind with no cards", needing({8, 0, 10}, 2, 60, 7)},
        {"a deck of exactly the opening hand", needing({2, 2, 2}, 1, 7, 7)},
        {"a deck of 32, whose positions all weigh the same", needing({6, 6, 6}, 4, 32, 5)},
        {"every card needed", needing({20, 20, 20}, 0, 60, 7)},
        {"more kind-4 cards than others beside the opening hand", needing({2, 2, 2}, 10, 16, 7)},
        {"every hand holds kind 4, and a good one is certain in the end", needing({1}, 58, 60, 7)},
        {"at least 2 of 20 resources, one of each of two 8-card groups",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--keep", "2"})},
        {"at least 2 of each of two 10-card groups", game_of({"--group", "A=10", "--group", "B=10", "--good", "A>=2 B>=2", "--keep", "2"})},
        {"at least 3 of 20 resources and one of an 8-card group",
         game_of({"--group", "A=8", "--group", "res=20", "--good", "A>=1 res>=3", "--keep", "2"})},
        {"at least 3 of 20 resources and one of an 8-card group under the full rule, down to 5",
         game_of({"--group", "A=8", "--group", "res=20", "--good", "A>=1 res>=3", "--redraw", "full", "--down-to", "5", "--keep", "2"})},
        {"no more than 4 resources, none of 6 situational cards",
         game_of({"--group", "res=24", "--group", "sit=6", "--good", "res>=2 res<=4 sit=0", "--keep", "0"})},
        {"this pair or that pair",
         game_of({"--group", "A=4", "--group", "B=4", "--group", "C=4", "--group", "D=4", "--good", "A>=1 B>=1",
                  "--good", "C>=1,D>=1", "--keep", "2"})},
        {"six groups, three acceptable hands, a 100-card deck",
         game_of({"--deck", "100", "--group", "a=10", "--group", "b=9", "--group", "c=8", "--group", "d=7", "--group",
                  "e=6", "--group", "f=30", "--good", "a>=1 b>=1", "--good", "c=2", "--good", "d>=1 e>=1 f<=3", "--keep",
                  "4"})},
        {"the full rule down to 5",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "full",
                  "--down-to", "5", "--keep", "2"})},
        {"the original game under the full rule, down to 1", game_of({"--redraw", "full", "--down-to", "1"})},
        {"the original game down to 1", game_of({"--down-to", "1"})},
        {"the original game down to 7: the opening hand alone", game_of({"--down-to", "7"})},
        {"an acceptable hand no hand meets", game_of({"--group", "A=2", "--good", "A>=3", "--keep", "2"})},
        {"any hand is good", game_of({"--group", "A=8", "--good", "A>=0", "--deck", "61", "--keep", "2"})},
        {"any 3-card hand is good: the most trials a block can hold",
         game_of({"--group", "A=8", "--good", "A>=0", "--hand", "3", "--deck", "61", "--keep", "2"})},
        {"a group of a whole 100-card deck, at most 6 of it", game_of({"--deck", "100", "--group", "all=100", "--good", "all<=6", "--keep", "0", "--redraw", "full", "--down-to", "4"})},
        {"exactly 3 of 20 resources, one of each of two 8-card groups",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res=3", "--keep", "2"})},
        {"at least 4 of 20 resources, or 2 of them and one of an 8-card group",
         game_of({"--group", "A=8", "--group", "res=20", "--good", "res>=4", "--good", "A>=1 res>=2", "--down-to", "4", "--keep", "2"})},
        {"2 or 3 of 24 resources, at most 1 of 6 situational cards",
         game_of({"--group", "res=24", "--group", "sit=6", "--good", "res>=2 res<=3 sit<=1", "--keep", "3"})},
        {"acceptable hands by the cards kept, under the full rule down to 4",
         game_of({"--group", "lands=24", "--group", "spells=20", "--good", "7: lands>=2 lands<=5", "--good",
                  "5-6: lands>=1 lands<=4 spells>=1", "--good", "4: any", "--keep", "0", "--redraw", "full", "--down-to", "4"})},
        {"acceptable hands by the cards kept, under the smaller rule with redraw cards",
         game_of({"--group", "A=10", "--group", "B=10", "--good", "6-7: A>=2 B>=1", "--good", "3-5: A>=1", "--keep", "3"})},
        {"turns: 4 lands by turn 4 on the draw, a kept hand of 2 to 5 of 17 lands in a 40-card deck",
         game_of({"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--turn", "4", "--on", "draw",
                  "--goal", "lands>=4"})},
        {"turns: both pieces of a combination by turn 5 on the play, or a tutor and one piece",
         game_of({"--group", "combo=4", "--group", "tutor=4", "--group", "lands=24", "--good", "lands>=2 lands<=5",
                  "--keep", "2", "--turn", "5", "--goal", "combo>=2", "--goal", "combo>=1 tutor>=1"})},
        {"turns: a 100-card deck to turn 20 on the draw, at most 3 of a group seen",
         game_of({"--deck", "100", "--group", "A=10", "--group", "B=30", "--good", "B>=2", "--turn", "20", "--on", "draw",
                  "--goal", "A<=3 B>=8"})},
        {"turns under the full rule: lands and spells kept for the goal, down to 5 on the draw",
         game_of({"--group", "lands=24", "--group", "spells=20", "--good", "7: lands>=2 lands<=5", "--good",
                  "5-6: lands>=1 lands<=4 spells>=1", "--keep", "0", "--redraw", "full", "--down-to", "5", "--turn", "3",
                  "--on", "draw", "--goal", "lands>=3 spells>=1"})},
        {"turns under the full rule: two groups the goal treats alike, redraw cards, down to 3",
         game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1", "--good", "B>=1", "--redraw", "full", "--down-to", "3",
                  "--keep", "2", "--turn", "2", "--goal", "A>=1 B>=1"})},
        {"turns under the full rule: a 100-card deck whose heavy positions end inside a group, to turn 6",
         game_of({"--deck", "100", "--group", "A=40", "--group", "B=40", "--good", "A>=1 B>=1", "--redraw", "full", "--down-to",
                  "3", "--keep", "1", "--turn", "6", "--on", "draw", "--goal", "A>=3 B>=2", "--goal", "A>=5 B<=1"})},
        {"a single redraw one card smaller: 36 cards, 2 copies", game_of({"--deck", "36", "--group", "key=2", "--good", "key>=1",
                                                                           "--keep", "0", "--redraws", "1"})},
        {"no redraw at all", game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--redraws", "0"})},
        {"a cap on redraws beside redraw cards that keep the size",
         game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "3", "--redraws", "2"})},
        {"a cap on redraws under the full rule, down to 4",
         game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "2", "--redraw", "full", "--down-to", "4",
                  "--redraws", "2"})},
        {"a cap on redraws with turns: one redraw, a third land by turn 3 on the draw",
         game_of({"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--keep", "0", "--redraws", "1", "--turn",
                  "3", "--on", "draw", "--goal", "lands>=3"})},
        {"a free first redraw under the full rule: 59 cards, one copy, down to 5",
         game_of({"--deck", "59", "--group", "key=1", "--good", "key>=1", "--keep", "0", "--redraw", "full", "--free", "1",
                  "--down-to", "5"})},
        {"two free redraws beside redraw cards", game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "2",
                                                          "--free", "2"})},
        {"a free redraw beside a cap of two", game_of({"--group", "A=8", "--group", "B=8", "--good", "A>=1 B>=1", "--keep", "3",
                                                       "--free", "1", "--redraws", "2"})},
        {"the same rule: opening hands kept whole until one holds a key card", game_of({"--group", "key=4", "--good", "key>=1",
                                                                                        "--redraw", "same"})},
        {"the same rule with redraw cards and a cap of two",
         game_of({"--group", "A=8", "--group", "B=8", "--group", "res=20", "--good", "A>=1 B>=1 res>=2", "--redraw", "same",
                  "--keep", "2", "--redraws", "2"})},
        {"the same rule with turns: 4 lands by turn 4 on the draw",
         game_of({"--deck", "40", "--group", "lands=17", "--good", "lands>=2 lands<=5", "--redraw", "same", "--turn", "4", "--on",
                  "draw", "--goal", "lands>=4"})},
        {"the partial rule: both of two 4-card keys", game_of({"--group", "A=4", "--group", "B=4", "--good", "A>=1 B>=1",
                                                                "--redraw", "partial"})},
        {"the partial rule with redraw cards, an upper bound and two acceptable hands",
         game_of({"--group", "lands=24", "--group", "A=8", "--group", "B=8", "--good", "lands>=2 lands<=4 A>=1", "--good",
                  "lands>=3 B>=1", "--keep", "2", "--redraw", "partial"})},
        {"the partial rule in a 100-card deck whose heavy positions end inside a group",
         game_of({"--deck", "100", "--group", "A=40", "--group", "B=40", "--good", "A>=2 B>=2", "--hand", "5", "--redraw",
                  "partial"})},
        {"the partial rule with turns: a key and 3 lands by turn 3",
         game_of({"--group", "key=4", "--group", "lands=24", "--good", "key>=1", "--redraw", "partial", "--turn", "3", "--goal",
                  "key>=1 lands>=3"})},
        {"the best keep under the smaller rule, redraw cards that keep the size",
         game_of({"--group", "combo=4", "--group", "lands=24", "--keep", "2", "--good", "best", "--turn", "3", "--goal",
                  "combo>=1 lands>=3"})},
        {"the best keep under the full rule down to 4, two goals, beside the player's own",
         game_of({"--deck", "40", "--group", "lands=16", "--group", "spells=12", "--good", "lands>=2 lands<=4", "--good", "best",
                  "--compare", "--redraw", "full", "--down-to", "4", "--turn", "2", "--on", "draw", "--goal", "lands>=4 spells>=2",
                  "--goal", "lands>=3 spells>=3"})},
        {"the best keep beside the player's own hand, one of every group as by default",
         game_of({"--group", "A=8", "--good", "A>=1", "--good", "best", "--compare", "--turn", "3", "--goal", "A>=2"})},
        {"exactly 2 under the full rule, down to 6",
         game_of({"--group", "A=20", "--group", "B=10", "--good", "A=2 B>=1", "--redraw", "full", "--down-to", "6", "--keep", "2"})},
        {"at most one of 20 under the full rule, down to 5",
         game_of({"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--down-to", "5", "--keep", "4"})},
        {"at most one of 20 under the full rule, down to 6: one row of the two counts to 3",
         game_of({"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--down-to", "6", "--keep", "2"})},
        {"at most one of 20 under the full rule, 6-card opening hands, down to 5",
         game_of({"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--hand", "6", "--down-to", "5", "--keep", "2"})},
        {"at most one of 20 under the full rule, 5-card opening hands, down to 4",
         game_of({"--group", "A=20", "--good", "A<=1", "--redraw", "full", "--hand", "5", "--down-to", "4", "--keep", "2"})},
        {"the original game under the full rule, 5-card opening hands", game_of({"--redraw", "full", "--hand", "5"})},
        {"2 to 4 of 24 lands and one of an 8-card group under the full rule",
         game_of({"--group", "lands=24", "--group", "A=8", "--good", "lands>=2 lands<=4 A>=1", "--redraw", "full", "--keep", "2"})},
        {"at most one of each of two groups under the full rule, down to 5",
         game_of({"--group", "A=12", "--group", "B=12", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "5", "--keep", "2"})},
        {"exactly 3 under the full rule, with many redraw cards",
         game_of({"--group", "A=12", "--good", "A=3", "--keep", "20", "--deck", "40", "--hand", "6", "--redraw", "full"})},
        {"at most one of each of two groups under the full rule, down to 4",
         game_of({"--group", "A=12", "--group", "B=12", "--good", "A<=1 B<=1", "--redraw", "full", "--down-to", "4", "--keep", "2"})},
        {"exactly 1 or exactly 3 of a group",
         game_of({"--group", "A=20", "--group", "B=8", "--good", "A=1 B>=1", "--good", "A=3", "--keep", "2"})},
        {"exactly 1, exactly 3 or at least 5 of a group, down to 4",
         game_of({"--group", "A=30", "--good", "A=1", "--good", "A=3", "--good", "A>=5", "--keep", "3", "--down-to", "4"})},
        {"exactly 1 or 3 of each of three groups: levels of 3 + 3 + 3 + 1 bits, kind counts",
         game_of({"--group", "A=12", "--group", "B=12", "--group", "C=12", "--good", "A=1 B=1 C=1", "--good",
                  "A=3 B>=1 C>=1", "--good", "A>=1 B=3 C>=1", "--good", "A>=1 B>=1 C=3", "--keep", "2"})},
        {"at most one of each of two groups and one of a third under the full rule, down to 4",
         game_of({"--group", "A=20", "--group", "B=20", "--group", "C=4", "--good", "A<=1 B<=1 C>=1", "--redraw", "full",
                  "--down-to", "4", "--keep", "2"})},
        {"three groups of unequal sizes, four counts of two and three of the third, 3 redraw cards",
         game_of({"--group", "A=10", "--group", "B=6", "--group", "C=14", "--keep", "3", "--good", "A=1 B>=2 C<=3",
                  "--good", "A=3 B=1", "--good", "C=2 A<=2 B=0", "--good", "B=3 C>=4"})},
        {"up to 3 of each of three groups, in a 30-card deck of 6-card hands",
         game_of({"--deck", "30", "--hand", "6", "--group", "A=7", "--group", "B=7", "--group", "C=7", "--keep", "5",
                  "--good", "A>=1 A<=2 B=3", "--good", "B>=1 B<=2 C=3", "--good", "C>=1 C<=2 A=3", "--good",
                  "A=1 B=1 C=1"})},
    };
}

// Valid random games: 1 to 6 groups, 1 to 3 acceptable hands of at-least, at-most
// and exactly terms of 0 to 4 cards, 0 to 4 redraw cards, decks of 7 to 100 cards, opening hands of
// 3 to 7, both redraw rules and every down-to; with turns, a turn of 1 to 12 on the
// play or the draw and 1 to 3 goals of at-least, at-most and exactly terms of 0 to 6 cards.
inline std::vector<named_game> random_games(int count, std::uint64_t seed, bool with_turns = false) {
    // The whole state of the generator. One seed gives one list of games, so a failure can be
    // repeated by calling again with the same arguments.
    std::uint64_t x = seed;
    // Gives a number from 0 to n - 1 and moves the state on, which is why x is captured by
    // reference. n must be at least 1, as 0 would divide by zero; the smallest value passed here
    // is 2 or more wherever it is written out, and the computed ones add 1 or start at 3.
    const auto below = [&x](int n) {
        // A linear congruential step. The unsigned arithmetic wraps at 2^64 by definition, and the
        // added constant lets a seed of 0 work too.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat quickly: the lowest one simply alternates, so
        // below(2) on the raw state would give 0, 1, 0, 1. Dropping 33 bits leaves the top 31, and
        // the remainder always fits an int.
        return static_cast<int>((x >> 33U) % static_cast<std::uint64_t>(n));
    };
    std::vector<named_game> games;
    // Counts the games accepted, not the attempts. A refused attempt has still moved the generator
    // on, so the next one tries something else. A count of 0 or less gives an empty list.
    while (static_cast<int>(games.size()) < count) {
        // From 7 to 100 cards. The lower end equals the largest opening hand drawn below, so a
        // deck is never smaller than its hand.
        const int size = 7 + below(94);
        const int groups = 1 + below(MAX_GROUPS);
        const int opening = 3 + below(5);
        // The draws stand inside a braced list, whose elements are evaluated from left to right,
        // so the order of the random numbers is fixed. As arguments of an ordinary function call
        // they could come in another order with another compiler, and the same seed would then
        // give other games. The down-to lies between 1 and the opening hand, both included.
        std::vector<std::string> options = {"--deck", std::to_string(size), "--keep", std::to_string(below(5)), "--hand",
                                            std::to_string(opening), "--redraw", below(2) == 0 ? "smaller" : "full",
                                            "--down-to", std::to_string(1 + below(opening))};
        for (int i = 0; i < groups; ++i) {
            options.push_back("--group");
            // Each group gets at most an equal share of the deck, so the groups together always
            // fit. With 20 cards and 3 groups the share is 20 / 3 = 6, at most 18 cards in all. A
            // group may also get 0 cards, which is a valid game. Room for the redraw cards is not
            // ensured here.
            options.push_back(std::string(1, static_cast<char>('A' + i)) + "=" + std::to_string(below(size / groups + 1)));
        }
        const int acceptable = 1 + below(3);
        for (int k = 0; k < acceptable; ++k) {
            std::string terms;
            for (int i = 0; i < groups; ++i) {
                const std::string name(1, static_cast<char>('A' + i));
                // Three of the five outcomes write a term and two leave the group free, so a hand
                // bounds about three groups in five.
                switch (below(5)) {
                    // Asks for 0 to 4 cards without a look at the size of the group or the hand.
                    // A>=4 with 2 cards of A, or with 3-card hands, is still a proper question
                    // whose answer is 0, and the tests want such games too.
                    case 0: terms += " " + name + ">=" + std::to_string(below(5)); break;
                    case 1: terms += " " + name + "<=" + std::to_string(below(5)); break;
                    case 2: terms += " " + name + "=" + std::to_string(below(5)); break;
                    default: break;  // free
                }
            }
            // Some hold at some numbers of cards kept only, from the down-to up.
            std::string kept;
            // One acceptable hand in four, on average, gets a range in front. The low end is a
            // draw of its own from 1 to the opening hand and the high end is the opening hand
            // itself, so the range is never upside down: with 6-card hands it may read 3-6: or, at
            // the narrowest, 6-6:.
            if (below(4) == 0) kept = std::to_string(1 + below(opening)) + "-" + std::to_string(opening) + ":";
            options.push_back("--good");
            // The terms start with a space, which also parts them from a range, as in "3-6: A>=1
            // B=2". When every group was left free, A>=1 stands in so that the option is not
            // blank; A always exists because there is at least one group.
            options.push_back(kept + (terms.empty() ? " A>=1" : terms));
        }
        // Nothing is drawn from the generator when turns are off. With turns on, the extra draws
        // shift everything after them, so the same seed gives different games in the two modes
        // from the second attempt on.
        if (with_turns) {
            // Another braced list, so the turn is drawn before the choice of play or draw.
            options.insert(options.end(), {"--turn", std::to_string(1 + below(12)), "--on", below(2) == 0 ? "play" : "draw"});
            const int goals = 1 + below(3);
            for (int k = 0; k < goals; ++k) {
                std::string terms;
                for (int i = 0; i < groups; ++i) {
                    const std::string name(1, static_cast<char>('A' + i));
                    switch (below(5)) {
                        // Goals reach 6 cards where acceptable hands stop at 4, since a goal is
                        // about the cards seen by its turn and not just those kept at the start.
                        case 0: terms += " " + name + ">=" + std::to_string(below(7)); break;
                        case 1: terms += " " + name + "<=" + std::to_string(below(7)); break;
                        // Exact counts stay between 0 and 3, a narrower span than the two bounds
                        // above.
                        case 2: terms += " " + name + "=" + std::to_string(below(4)); break;
                        default: break;  // free
                    }
                }
                options.push_back("--goal");
                // A goal takes no range of cards kept in front, and falls back to the first group
                // just as an acceptable hand does.
                options.push_back(terms.empty() ? "A>=1" : terms);
            }
        }
        // The reader decides what is valid, so its rules are not repeated here. The option names
        // and the form of the terms above must stay those it knows: if it refused every attempt,
        // the loop would never end.
        const options_read read = read_options(options);
        // Drops, for example, a 7-card deck with 7 cards of A and 4 redraw cards, which would need
        // 11 places. The attempt is thrown away whole and not repaired.
        if (!read.problem.message.empty()) continue;
        std::string name = "random game:";
        // The name lists the full options, so a failing game can be asked for again by hand.
        // Values are joined without quotes, so one holding spaces, such as the terms of --good,
        // needs quotes again in a shell.
        for (const std::string& o : options) {
            name += ' ';
            name += o;
        }
        // Only games the reader accepted get here, each with the text it was read from.
        games.push_back({name, read.asked.g});
    }
    return games;
}
