// Files named when the application starts: a second launch hands them to the
// window that runs already, which opens each as the desktop's "open with" does.

#include "state/store_fixture.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/single_instance.hpp"

#include <QDir>
#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace quintrel::test {
namespace {

class HandOver : public StoreTest {
protected:
    HandOver()
    {
        // Qt takes a runtime folder only when it is the user's alone.
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    }
    ~HandOver() override { qputenv("XDG_RUNTIME_DIR", earlierRuntime); }

    QString inFolder(const QString& name) const
    {
        return QDir(QString::fromStdString(folder.path().string())).absoluteFilePath(name);
    }

    const QByteArray earlierRuntime = qgetenv("XDG_RUNTIME_DIR");
    TempDir runtime;
};

TEST_F(HandOver, ASecondLaunchHandsItsFilesToTheWindowWhichAnalysesThem)
{
    const QString serverName = SingleInstance::defaultServerName();
    ASSERT_TRUE(serverName.startsWith(QString::fromStdString(runtime.path().string())));
    SingleInstance primary(serverName);
    ASSERT_TRUE(primary.becomePrimary());
    EXPECT_FALSE(SingleInstance(serverName).becomePrimary()) << "only one window per user";
    QSignalSpy received(&primary, &SingleInstance::filesReceived);

    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(QUINTREL_APP, {"first.wav", "/music/second take.mp3", "--", "-dash.flac"});
    ASSERT_TRUE(second.waitForStarted());
    // The window answers from this event loop while the second launch waits.
    ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_EQ(received.count(), 1);
    const auto files = received.at(0).at(0).value<QList<QUrl>>();
    const QList<QUrl> expected{QUrl::fromLocalFile(inFolder("first.wav")),
                               QUrl::fromLocalFile("/music/second take.mp3"),
                               QUrl::fromLocalFile(inFolder("-dash.flac"))};
    EXPECT_EQ(files, expected);

    // Listening on the live input when the files arrive: it stops, File is
    // chosen and saved, and the files make a list, in their order.
    storeSetting("Audio In");
    TempoStore& store = make();
    listen();
    FileListPlatform platform;
    platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                 TempoMapSearch* map) {
        return analysis->estimate(file, std::move(stop), map);
    };
    platform.maxParallel = 3;
    FileListModel list(platform);
    openFiles(store, list, files);
    EXPECT_EQ(store.source(), Source::file);
    EXPECT_EQ(sourceLineOnDisk(), "source=File");
    EXPECT_FALSE(store.isListening());
    EXPECT_FALSE(store.analysing());
    ASSERT_EQ(list.rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.path(row), std::filesystem::path(files[row].toLocalFile().toStdString()));
    analysis->releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return list.analysedCount() == 3; }));
}

// A file arriving (a hand-over, a drop) ends the same whatever the timing:
// by what the window shows, not by how far its analyses have got.
class Arrival : public StoreTest {
protected:
    using Result = TempoEstimator::Result;

    // A fresh store and list over analyses that wait for their release.
    void start()
    {
        analysis->releaseAll(); // nothing of an earlier case waits on
        analysis = std::make_shared<test::GatedAnalysis>();
        analysis->set("first.wav", {Result{100.0, 0.8}, {}});
        analysis->set("a.wav", {Result{90.0, 0.8}, {}});
        analysis->set("b.wav", {Result{110.0, 0.8}, {}});
        analysis->set("arriving.wav", {Result{128.0, 0.8}, {}});
        store = &make();
        FileListPlatform platform;
        platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                     TempoMapSearch* map) {
            return analysis->estimate(file, std::move(stop), map);
        };
        platform.maxParallel = 2;
        list = std::make_unique<FileListModel>(platform);
        store->file().follow(list.get());
    }
    ~Arrival() override
    {
        analysis->releaseAll();
        list.reset();
    }

    static QUrl url(const char* name) { return QUrl::fromLocalFile(QString("/music/") + name); }

    TempoStore* store = nullptr;
    std::unique_ptr<FileListModel> list;
};

TEST_F(Arrival, AFileArrivingJoinsAListOnShowAndReplacesAFileShownAloneWhateverTheTiming)
{
    enum class Before { nothing, firstAnalysing, firstDone, listAnalysing, listDone, listHoldsIt };
    const struct {
        const char* what;
        Before before;
        int rows;      // the list's rows once the file arrived
        int selected;  // the selected row, -1 for none
    } cases[] = {
        {"just after start", Before::nothing, 0, -1},
        {"while the first file is still analysing", Before::firstAnalysing, 0, -1},
        {"after the first file is done", Before::firstDone, 0, -1},
        {"while the list's files are analysed", Before::listAnalysing, 3, 2},
        {"once the list is done", Before::listDone, 3, 2},
        {"already listed", Before::listHoldsIt, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        switch (c.before) {
        case Before::nothing:
            break;
        case Before::firstAnalysing:
        case Before::firstDone:
            openFiles(*store, *list, {url("first.wav")});
            ASSERT_TRUE(store->analysing());
            break;
        case Before::listAnalysing:
        case Before::listDone:
            openFiles(*store, *list, {url("a.wav"), url("b.wav")});
            break;
        case Before::listHoldsIt:
            openFiles(*store, *list, {url("arriving.wav"), url("a.wav")});
            break;
        }
        if (c.before == Before::firstDone) {
            analysis->release("first.wav");
            ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing(); }));
            ASSERT_EQ(store->fileName(), "first.wav");
        }
        if (c.before == Before::listDone || c.before == Before::listHoldsIt) {
            analysis->releaseAll();
            ASSERT_TRUE(test::processEventsUntil([&] { return !list->working(); }));
            ASSERT_FALSE(store->fileName()) << "a new list selects no row";
        }

        openFiles(*store, *list, {url("arriving.wav")});
        EXPECT_EQ(list->rowCount(), c.rows);
        EXPECT_EQ(list->selectedRow(), c.selected);
        EXPECT_EQ(store->source(), Source::file);
        // The read-out shows the file that arrived, at once and once done.
        EXPECT_EQ(store->fileName(), "arriving.wav");
        if (c.selected >= 0) {
            EXPECT_EQ(list->path(c.selected), "/music/arriving.wav");
        }
        analysis->releaseAll();
        ASSERT_TRUE(test::processEventsUntil([&] { return !store->analysing() && !list->working(); }));
        EXPECT_EQ(store->fileName(), "arriving.wav");
        EXPECT_EQ(store->bpm(), 128.0);
        EXPECT_EQ(list->rowCount(), c.rows) << "the file shown alone before never joins a list";
    }
}

TEST_F(HandOver, ALaunchWithNoWindowRunningBecomesTheWindow)
{
    const QString serverName = SingleInstance::defaultServerName();
    EXPECT_FALSE(SingleInstance::sendToPrimary(serverName, {}, 500));

    // A socket file left by a run that crashed does not keep the next one out.
    QFile leftOver(serverName);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    SingleInstance primary(serverName);
    EXPECT_TRUE(primary.becomePrimary());

    // Without files, a later launch only brings the window forward.
    QSignalSpy received(&primary, &SingleInstance::filesReceived);
    bool sent = false;
    std::thread later([&] { sent = SingleInstance::sendToPrimary(serverName, {}); });
    ASSERT_TRUE(processEventsUntil([&] { return received.count() == 1; }));
    later.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(received.at(0).at(0).value<QList<QUrl>>().isEmpty());
}

// A window still starting (its event loop not yet running) takes the
// connection at once but answers only once the loop runs: the later launch
// waits for that answer instead of giving up and opening a second window.
TEST_F(HandOver, ALaunchWaitsForAWindowStillStartingUpInsteadOfOpeningASecond)
{
    const QString serverName = SingleInstance::defaultServerName();
    SingleInstance primary(serverName);
    ASSERT_TRUE(primary.becomePrimary());
    QSignalSpy received(&primary, &SingleInstance::filesReceived);

    std::atomic<bool> done = false;
    bool sent = false;
    const QUrl file = QUrl::fromLocalFile(inFolder("second.wav"));
    // Connecting may take 200 ms; the window starts up for longer than that.
    std::thread later([&] {
        sent = SingleInstance::sendToPrimary(serverName, {file}, 200);
        done = true;
    });
    const auto startingUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < startingUntil && !done)
        std::this_thread::yield(); // the window's start-up, no events handled
    EXPECT_FALSE(done) << "the later launch gave up on a window that was still starting";

    ASSERT_TRUE(processEventsUntil([&] { return received.count() == 1 && done; }));
    later.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.at(0).at(0).value<QList<QUrl>>(), QList<QUrl>{file});
}

// The desktop starts the second launch with a token that lets the running
// window come to the front; the launch hands it over with its files.
TEST_F(HandOver, ASecondLaunchHandsOverTheActivationTokenItWasStartedWith)
{
    const QString serverName = SingleInstance::defaultServerName();
    SingleInstance primary(serverName);
    ASSERT_TRUE(primary.becomePrimary());
    QSignalSpy received(&primary, &SingleInstance::filesReceived);
    const struct {
        const char* waylandToken;
        const char* startupId;
        const char* expected;
    } cases[] = {
        {"wayland-token-1f2e3d", nullptr, "wayland-token-1f2e3d"},
        {nullptr, "openbox-42-host-quintrel-0_TIME1234", "openbox-42-host-quintrel-0_TIME1234"},
        {"wayland-first", "x11-second_TIME1", "wayland-first"},
        {nullptr, nullptr, ""},
        // Not plain data: not passed on, the files still are.
        {"rm -rf ~", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        received.clear();
        QProcess second;
        second.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("XDG_ACTIVATION_TOKEN");
        environment.remove("DESKTOP_STARTUP_ID");
        if (c.waylandToken)
            environment.insert("XDG_ACTIVATION_TOKEN", c.waylandToken);
        if (c.startupId)
            environment.insert("DESKTOP_STARTUP_ID", c.startupId);
        second.setProcessEnvironment(environment);
        second.start(QUINTREL_APP, {"song.wav"});
        ASSERT_TRUE(second.waitForStarted());
        ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.at(0).at(0).value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(inFolder("song.wav"))});
        EXPECT_EQ(received.at(0).at(1).toString(), QString::fromUtf8(c.expected));
    }
}

// What reaches the socket, as bytes: a launch of an earlier version (count,
// then URLs), one with a token, and messages that are not ours.
TEST_F(HandOver, TheWindowReadsEarlierMessagesAndRejectsForgedOnes)
{
    const QString serverName = SingleInstance::defaultServerName();
    SingleInstance primary(serverName);
    ASSERT_TRUE(primary.becomePrimary());
    QSignalSpy received(&primary, &SingleInstance::filesReceived);
    const QUrl song = QUrl::fromLocalFile("/music/song.wav");

    // Sends the message; whether the window answered "ok".
    const auto send = [&](const QByteArray& message) {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        bool answered = false;
        bool closed = false;
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answered = socket.readAll() == "ok"; });
        QObject::connect(&socket, &QLocalSocket::disconnected, [&] { closed = true; });
        if (!processEventsUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }))
            return false;
        socket.write(message);
        processEventsUntil([&] { return answered || closed; });
        return answered;
    };
    const auto message = [](auto&&... parts) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        (out << ... << parts);
        return bytes;
    };

    EXPECT_TRUE(send(message(qint32(1), song)));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).value<QList<QUrl>>(), QList<QUrl>{song});
    EXPECT_EQ(received.at(0).at(1).toString(), "");

    EXPECT_TRUE(send(message(qint32(-2), QByteArray("token_TIME5"), qint32(1), song)));
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(1).at(1).toString(), "token_TIME5");

    // A token of bytes that are no plain text is dropped; the files arrive.
    EXPECT_TRUE(send(message(qint32(-2), QByteArray("bad\ntoken"), qint32(1), song)));
    ASSERT_EQ(received.count(), 3);
    EXPECT_EQ(received.at(2).at(1).toString(), "");

    // An over-long token, a negative count or an unknown mark: no answer, nothing opened.
    EXPECT_FALSE(send(message(qint32(-2), QByteArray(64 * 1024, 'a'), qint32(1), song)));
    EXPECT_FALSE(send(message(qint32(-2), QByteArray("t"), qint32(-1))));
    EXPECT_FALSE(send(message(qint32(-3), qint32(1), song)));
    EXPECT_EQ(received.count(), 3);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutAWindow)
{
    // No display to open a window on: the application would abort if it tried.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    struct Case {
        QStringList arguments;
        QString outStart;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: "},
        {{"-h", "song.wav"}, "Usage: "},
        // Qt's own options beside them change nothing.
        {{"-reverse", "--version"}, "Quintrel "},
        {{"-v"}, "Quintrel "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(QUINTREL_APP, c.arguments);
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(processEventsUntil([&] { return app.state() == QProcess::NotRunning; }));
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
        EXPECT_TRUE(out.startsWith(c.outStart)) << out.toStdString();
        if (c.outStart == "Usage: ") {
            EXPECT_TRUE(out.contains("-v, --version")) << out.toStdString();
        } else {
            EXPECT_TRUE(QRegularExpression("^Quintrel \\d+\\.\\d+\\.\\d+\\n$").match(out).hasMatch())
                << out.toStdString();
        }
    }
}

TEST(CommandLineFiles, BecomeAbsoluteFileUrlsAndOtherAddressesAreLeftOut)
{
    const QList<QUrl> files = filesFromArguments(
        {"--some-option", "song.wav", "sub/track.mp3", "/abs/a.flac", "file:///abs/b.ogg", "https://example.org/x.mp3",
         "--", "--not-an-option.wav"},
        "/home/user/music");
    const QList<QUrl> expected{
        QUrl::fromLocalFile("/home/user/music/song.wav"), QUrl::fromLocalFile("/home/user/music/sub/track.mp3"),
        QUrl::fromLocalFile("/abs/a.flac"),
        QUrl::fromLocalFile("/abs/b.ogg"),
        QUrl::fromLocalFile("/home/user/music/--not-an-option.wav"),
    };
    EXPECT_EQ(files, expected);
}

} // namespace
} // namespace quintrel::test
