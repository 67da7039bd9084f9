#pragma once

// A test on one SQLite file of its own, with a connection to it open and
// further ones to be had.

#include "ado/engine/Engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace adotest {

class SqliteFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cn = open();
    }
    std::unique_ptr<ado::engine::Connection> open(int busyMs = 5000)
    {
        ado::engine::OpenParams p;
        p.database = dir.filePath(QStringLiteral("engine.sqlite"));
        p.create = true;
        p.busyTimeoutMs = busyMs;
        return ado::engine::openSqlite(p);
    }

    QTemporaryDir dir;
    std::unique_ptr<ado::engine::Connection> cn;
};

} // namespace adotest
