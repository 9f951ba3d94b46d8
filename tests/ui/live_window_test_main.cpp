// Runs the window's tests on the real sound system, offscreen unless
// QT_QPA_PLATFORM says otherwise.

#include "input/process_exit.hpp"
#include "ui/window_fixture.hpp"

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = quintrel::test::runWindowTests(argc, argv, "offscreen");
    // Leaves as the application does, without the static teardown.
    quintrel::exitSkippingStaticTeardown(status);
}
