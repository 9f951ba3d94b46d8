// Runs the store's tests with a QCoreApplication, whose event loop carries
// the store's main-thread work. The per-user configuration folder points at
// a temporary one, so no test can reach the user's own settings.

#include "support/test_audio.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const quintrel::test::TempDir configHome;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.path().string()));
    // Nor the user's library.
    const quintrel::test::TempDir dataHome;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.path().string()));
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
