// A random source that yields chosen values, to drive draws and trials exactly.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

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
