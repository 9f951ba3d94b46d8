// Runs the window's tests offscreen (unless QT_QPA_PLATFORM says otherwise),
// with the app's QML module linked in.

#include "ui/window_fixture.hpp"

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return quintrel::test::runWindowTests(argc, argv, "offscreen");
}
