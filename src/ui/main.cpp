// Starts the window, or hands the files to the window already running.

#include "input/qt/process_exit.hpp"
#include "state/tempo_store.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/single_instance.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

namespace {

// The window over the one store, until the application quits.
int run(quintrel::SingleInstance& instance, const QList<QUrl>& files)
{
    quintrel::TempoStore store;
    quintrel::FileListModel list;
    list.setTempoRange(store.tempoRange());
    QObject::connect(&store, &quintrel::TempoStore::tempoRangeChanged, &list,
                     [&] { list.setTempoRange(store.tempoRange()); });
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{"store", QVariant::fromValue(&store)}, {"files", QVariant::fromValue(&list)}});
    engine.load(QUrl("qrc:/qt/qml/Quintrel/Main.qml"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());

    QObject::connect(&instance, &quintrel::SingleInstance::filesReceived, &store, [&](const QList<QUrl>& received) {
        quintrel::openFiles(store, list, received);
        if (window) {
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
    quintrel::openFiles(store, list, files);
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName("Quintrel");
    QGuiApplication::setOrganizationName("Quintrel");
    QGuiApplication::setDesktopFileName("org.quintrel.Quintrel");
    QGuiApplication::setWindowIcon(QIcon::fromTheme("org.quintrel.Quintrel", QIcon(":/qt/qml/Quintrel/icons/org.quintrel.Quintrel.svg")));
    QQuickStyle::setStyle("Fusion");

    const QList<QUrl> files =
        quintrel::filesFromArguments(QGuiApplication::arguments().mid(1), QDir::currentPath());

    quintrel::SingleInstance instance(quintrel::SingleInstance::defaultServerName());
    if (!instance.becomePrimary() && quintrel::SingleInstance::sendToPrimary(instance.serverName(), files))
        return 0;

    quintrel::loadReadoutFont();
    const int code = run(instance, files);
    // The sound system's plugin must not be torn down with the statics.
    quintrel::exitSkippingStaticTeardown(code);
}
