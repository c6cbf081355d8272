// A random source that yields chosen values, to drive draws and trials exactly.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cards.hpp"

struct scripted_source {
    std::vector<int> values;
    std::size_t used = 0;

    explicit scripted_source(std::vector<int> v) : values(std::move(v)) {}

    // Returns the next scripted value; reading past the script is a test failure.
    int operator()() {
        if (used == values.size()) throw std::out_of_range("the scripted source ran out of values");
        return values[used++];
    }
};

// A hand holding exactly the given positions, in order, made by draw itself.
inline hand hand_of(const deck& d, const std::vector<int>& positions) {
    scripted_source src(positions);
    return draw(d, static_cast<int>(positions.size()), src);
}
