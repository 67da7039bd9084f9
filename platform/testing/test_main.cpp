#include "PrivateWorkingFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests that use timers, event loops or Qt's file services need an
// application object; one is made for every test program.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const quorviktest::PrivateWorkingFolder folder;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
