#pragma once

// A test with a MariaDB server of its own (see PrivateMariaDbServer), started
// by the fixture's set-up: a server that does not start fails the test
// there, saying why.

#include "testing/MariaDbTestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorvik::testing {

class PrivateServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            server = std::make_unique<PrivateMariaDbServer>();
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
    }

    std::unique_ptr<PrivateMariaDbServer> server;
};

} // namespace quorvik::testing
