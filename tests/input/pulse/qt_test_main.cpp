// Runs the tests with a QCoreApplication, which the main-thread event loop
// needs.

#include "input/process_exit.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        QCoreApplication application(argc, argv);
        status = RUN_ALL_TESTS();
    }
    quintrel::exitSkippingStaticTeardown(status);
}
