// The engine's paths as names of parameterised tests, which allow letters, digits
// and underscores only: a hyphen in a name becomes an underscore.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.hpp"

inline std::string test_name_of(const ::testing::TestParamInfo<engine::path>& tested) {
    std::string name = engine::name_of(tested.param);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}
