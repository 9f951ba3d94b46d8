// Starts the window, or hands the files to the window already running.

#include "input/process_exit.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/single_instance.hpp"
#include "ui/translations.hpp"
#include "ui/window_activation.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSaveFile>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuintrelPlugin)

#if defined(__SANITIZE_ADDRESS__)
// The leak check on the way out (exitSkippingStaticTeardown) runs without the
// static teardown in which Qt has fontconfig free its caches.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

// QUINTREL_REPORT_LIST=<file>, for the tests and benchmarks that start the
// program: once the file list has nothing waiting or under way (at once when
// the command line gave it nothing), its table (FileListModel::tsvText) is
// written to <file> and the program quits. Unset, nothing changes.
void reportListWhenDone(quintrel::FileListModel& list)
{
    const QString target = qEnvironmentVariable("QUINTREL_REPORT_LIST");
    if (target.isEmpty())
        return;
    auto report = [&list, target, done = std::make_shared<bool>(false)] {
        if (*done || list.working())
            return;
        *done = true;
        QSaveFile out(target);
        const bool written = out.open(QIODevice::WriteOnly) && out.write(list.tsvText().toUtf8()) >= 0 && out.commit();
        if (!written)
            qWarning("QUINTREL_REPORT_LIST: can't write %s: %s", qPrintable(target), qPrintable(out.errorString()));
        QCoreApplication::exit(written ? 0 : 1);
    };
    QObject::connect(&list, &quintrel::FileListModel::progressChanged, &list, report);
    // Once the event loop runs: exit() does nothing before.
    QMetaObject::invokeMethod(&list, report, Qt::QueuedConnection);
}

// The window over the one store, until the application quits.
int run(quintrel::SingleInstance& instance, const QList<QUrl>& files)
{
    quintrel::AppWindow app;
    if (!app.load())
        return 1;
    quintrel::TempoStore& store = app.store();
    QQuickWindow* window = app.window();

    QObject::connect(&instance, &quintrel::SingleInstance::filesReceived, &store,
                     [&](const QList<QUrl>& received, const QString& activationToken) {
                         quintrel::openFiles(store, app.files(), received);
                         quintrel::WindowActivation::bringToFront(*window, activationToken);
                     });
    quintrel::openFiles(store, app.files(), files);
    reportListWhenDone(app.files());
    return QGuiApplication::exec();
}

// Answers --help and --version, and ends the process then; returns for
// anything else. Runs before the window system is reached, so that both work
// without a display. Other options are left to Qt and to the file list.
void answerHelpOrVersion(int argc, char** argv)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-reverse, -platform): none of
    // them may read as a run of letters that holds -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Measures the tempo of music in beats per minute: tap along, open audio files, or listen to an audio input.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("files", "Audio files to analyse; a window already open takes them.", "[files...]");

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Unknown options are no error here: the window leaves them out.
    parser.parse(arguments);
    QString asked;
    for (const QString& option : {QStringLiteral("help-all"), QStringLiteral("help"), QStringLiteral("version")}) {
        if (parser.isSet(option)) {
            asked = option;
            break;
        }
    }
    if (asked.isEmpty())
        return;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("Quintrel");
    QCoreApplication::setApplicationVersion(QUINTREL_VERSION);
    // Prints what was asked for and ends the process.
    parser.process({arguments.constFirst(), "--" + asked});
}

} // namespace

int main(int argc, char** argv)
{
    answerHelpOrVersion(argc, argv);
    // Before Qt's window system plugin takes the startup id for itself.
    const QString activationToken = quintrel::WindowActivation::launchToken();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName("Quintrel");
    QGuiApplication::setOrganizationName("Quintrel");
    QGuiApplication::setDesktopFileName("org.quintrel.Quintrel");
    QGuiApplication::setWindowIcon(QIcon::fromTheme("org.quintrel.Quintrel", QIcon(":/qt/qml/Quintrel/icons/org.quintrel.Quintrel.svg")));
    QQuickStyle::setStyle("Fusion");
    quintrel::installTranslations(application);

    const QList<QUrl> files =
        quintrel::filesFromArguments(QGuiApplication::arguments().mid(1), QDir::currentPath());

    quintrel::SingleInstance instance(quintrel::SingleInstance::defaultServerName());
    if (!instance.becomePrimary() && quintrel::SingleInstance::sendToPrimary(instance.serverName(), files, 3000, activationToken))
        return 0;

    quintrel::loadReadoutFont();
    const int code = run(instance, files);
    // Leaves without the static teardown, which has nothing left to release.
    quintrel::exitSkippingStaticTeardown(code);
}
