// Games for the tests that hold for any game: a table of the players' usual
// questions and edge cases, and random games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game.hpp"

struct named_game {
    std::string name;
    game g;
};

inline std::vector<named_game> games_to_test() {
    return {
        {"the original game", ORIGINAL_GAME},
        {"one kind-1 card fewer, one kind-2 card more", {{7, 5, 10}, 3, 2, 60, 7}},
        {"a 40-card deck", {{4, 4, 8}, 3, 2, 40, 7}},
        {"three kind-4 cards", {{8, 4, 10}, 3, 3, 60, 7}},
        {"two needed kinds", {{8, 4, 0}, 2, 2, 60, 7}},
        {"a 6-card opening hand", {{8, 4, 10}, 3, 2, 60, 6}},
        {"one needed kind, no kind 4, 3-card hands", {{5, 0, 0}, 1, 0, 20, 3}},
        {"a needed kind with no cards", {{8, 0, 10}, 3, 2, 60, 7}},
        {"a deck of exactly the opening hand", {{2, 2, 2}, 3, 1, 7, 7}},
        {"a deck of 32, whose positions all weigh the same", {{6, 6, 6}, 3, 4, 32, 5}},
        {"every card needed", {{20, 20, 20}, 3, 0, 60, 7}},
        {"more kind-4 cards than others beside the opening hand", {{2, 2, 2}, 3, 10, 16, 7}},
        {"every hand holds kind 4, and a good one is certain in the end", {{1, 0, 0}, 1, 58, 60, 7}},
    };
}

// Valid random games: decks of 7 to 60 cards, 1 to 3 needed kinds, 0 to 4 kind-4
// cards, opening hands of 3 to 7.
inline std::vector<named_game> random_games(int count, std::uint64_t seed) {
    std::uint64_t x = seed;
    const auto below = [&x](int n) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x >> 33U) % static_cast<std::uint64_t>(n));
    };
    std::vector<named_game> games;
    while (static_cast<int>(games.size()) < count) {
        game g{};
        g.size = 7 + below(54);
        g.needed_kinds = 1 + below(3);
        g.kind4 = below(5);
        g.opening = 3 + below(5);
        for (int k = 0; k < g.needed_kinds; ++k) g.needed[k] = below(g.size / g.needed_kinds + 1);
        if (!problem_with(g).message.empty()) continue;
        // Appended piece by piece: g++ 12 warns wrongly of overlapping copies in "," + std::string.
        std::string name = "random game: --need ";
        for (int k = 0; k < g.needed_kinds; ++k) {
            if (k > 0) name += ',';
            name += std::to_string(g.needed[k]);
        }
        name += " --keep ";
        name += std::to_string(g.kind4);
        name += " --deck ";
        name += std::to_string(g.size);
        name += " --hand ";
        name += std::to_string(g.opening);
        games.push_back({name, g});
    }
    return games;
}
