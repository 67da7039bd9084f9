#pragma once

// A random engine for tests that stop a workstation at random moments: its
// seed is drawn afresh and named in every failure reported while it lives,
// so that a failing run says which moments it drew.
//
//     qvtest::SeededRandom random;
//     std::uniform_int_distribution<long>(0, length)(random.engine);

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qvtest {

struct SeededRandom {
    unsigned seed = std::random_device{}();
    ::testing::ScopedTrace trace{__FILE__, __LINE__, "seed " + std::to_string(seed)};
    std::mt19937 engine{seed};
};

} // namespace qvtest
