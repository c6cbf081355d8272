// What a game's figures need worked out once, kept for the next ask of the same game:
// a run's figures, the check of its length and every piece of it on many threads ask
// for the same tables.
#pragma once

#include <memory>
#include <mutex>

#include "game.hpp"

// The T made from the last game asked for (T(g)), made again only for a game that
// plays otherwise (same_play). Safe to call from several threads at once.
template <class T>
std::shared_ptr<const T> kept_for_last_game(const game& g) {
    static std::mutex guard;
    static game last{};
    static std::shared_ptr<const T> kept;
    const std::lock_guard<std::mutex> lock(guard);
    if (kept == nullptr || !same_play(last, g)) {
        kept = std::make_shared<const T>(g);
        last = g;
    }
    return kept;
}
