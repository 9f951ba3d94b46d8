// The application as a user starts it, on its real platform: files named on
// its command line fill the window's list, each with its own tempo. The
// program tells what its list holds through QUINTREL_REPORT_LIST.

#include "support/qt_wait.hpp"
#include "support/test_audio.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace quintrel::test {
namespace {

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(ListEndToEnd, ThreeFilesOnTheCommandLineAreListedWithTheirTempos)
{
    TempDir folder;
    const struct {
        const char* name;
        double bpm;
    } tracks[] = {{"slow one.wav", 96}, {"middle.mp3", 120}, {"fast.ogg", 140}};
    makeClickTrack(folder / tracks[0].name, tracks[0].bpm, 20);
    makeClickTrack(folder / tracks[1].name, tracks[1].bpm, 20, 44100, 2, "-b:a 192k");
    makeClickTrack(folder / tracks[2].name, tracks[2].bpm, 20, 44100, 2, "-c:a libvorbis -q:a 3");

    // Its own runtime folder, so that it becomes the window rather than
    // handing the files to one that runs already; its own settings, so that
    // neither the user's tempo range nor this run's choices cross over.
    const TempDir runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const TempDir config;
    const QString report = fromPath(folder / "list.tsv");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", fromPath(runtime.path()));
    environment.insert("XDG_CONFIG_HOME", fromPath(config.path()));
    environment.insert("QUINTREL_REPORT_LIST", report);

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(fromPath(folder.path()));
    app.start(QUINTREL_APP, {tracks[0].name, tracks[1].name, tracks[2].name});
    ASSERT_TRUE(app.waitForStarted());
    const bool ended = processEventsUntil([&] { return app.state() == QProcess::NotRunning; });
    if (!ended) {
        app.kill();
        app.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not report its list";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();

    QFile table(report);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(table.readAll()).split('\n');
    ASSERT_EQ(lines.takeLast(), "") << "every line ends";
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "File\tTempo\tConfidence\tSteady\tPath\tAlternatives\tSet by you");
    // The rows stay in the order the files were named, whichever finished first.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(tracks[row].name);
        const QStringList fields = lines[row + 1].split('\t');
        ASSERT_EQ(fields.size(), 7) << lines[row + 1].toStdString();
        EXPECT_EQ(fields[0], tracks[row].name);
        bool isNumber = false;
        const double bpm = fields[1].toDouble(&isNumber);
        ASSERT_TRUE(isNumber) << "no tempo: " << fields[2].toStdString();
        EXPECT_NEAR(bpm, tracks[row].bpm, 1.0);
        EXPECT_TRUE(fields[2] == "Steady beat" || fields[2] == "Fairly sure") << fields[2].toStdString();
        EXPECT_EQ(fields[3], "yes") << "a click track holds its tempo";
        EXPECT_EQ(fields[4], QDir(fromPath(folder.path())).absoluteFilePath(tracks[row].name));
        EXPECT_EQ(fields[6], "") << "nobody set its tempo";
    }
}

} // namespace
} // namespace quintrel::test
