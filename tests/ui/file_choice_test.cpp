// The rules of the file dialogs and what the window keeps: suggested name,
// start folders, suffixes, typed names, the folder listing, the kept height
// and folder, and which activation tokens are passed on.

#include "state/store_fixture.hpp"
#include "ui/file_choice.hpp"
#include "ui/folder_model.hpp"
#include "ui/window_activation.hpp"
#include "ui/window_settings.hpp"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace quintrel {
namespace {

using test::TempDir;

class FileChoiceTest : public ::testing::Test {
protected:
    QString path(const std::string& relative) const
    {
        return QDir::cleanPath(QString::fromStdString((dir.path() / relative).string()));
    }
    void makeFolder(const std::string& relative) { std::filesystem::create_directories(dir.path() / relative); }
    void makeFile(const std::string& relative) { std::ofstream(dir.path() / relative) << "x"; }

    TempDir dir;
};

TEST_F(FileChoiceTest, ExportSuggestsTempiCsv)
{
    EXPECT_EQ(FileChoice::suggestedExportName(), "Tempi.csv");
}

TEST_F(FileChoiceTest, ExportStartsInTheFolderHoldingEveryListedFile)
{
    makeFolder("music/house/deep");
    makeFolder("music/techno");
    makeFolder("Documents");
    const QString documents = path("Documents");
    const struct {
        QStringList files;
        QString expected;
    } cases[] = {
        {{path("music/house/a.wav"), path("music/house/b.wav")}, path("music/house")},
        {{path("music/house/deep/a.wav"), path("music/house/b.wav")}, path("music/house")},
        {{path("music/house/a.wav"), path("music/techno/b.wav")}, path("music")},
        // A common folder by name only ("music/house" and "music/houseX") is not one.
        {{path("music/house/a.wav"), path("music/houseX/b.wav")}, path("music")},
        // Gone since they were listed: Documents.
        {{path("gone/a.wav")}, documents},
        // Only the root in common: Documents.
        {{"/a.wav", path("music/house/b.wav")}, documents},
        {{}, documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(", ").toStdString());
        EXPECT_EQ(FileChoice::exportStartFolder(c.files, documents), c.expected);
    }
    EXPECT_EQ(FileChoice::exportStartFolder({}, path("no Documents")), QDir::homePath());
}

TEST_F(FileChoiceTest, OpenStartsInTheLastFolderElseMusicElseHome)
{
    makeFolder("last");
    makeFolder("Music");
    EXPECT_EQ(FileChoice::openStartFolder(path("last"), path("Music")), path("last"));
    EXPECT_EQ(FileChoice::openStartFolder("", path("Music")), path("Music"));
    EXPECT_EQ(FileChoice::openStartFolder(path("removed"), path("Music")), path("Music"));
    EXPECT_EQ(FileChoice::openStartFolder(path("removed"), path("no Music")), QDir::homePath());
    makeFile("a file");
    EXPECT_EQ(FileChoice::openStartFolder(path("a file"), path("Music")), path("Music")) << "not a folder";
}

TEST_F(FileChoiceTest, SavePathAddsTheSuffixAndResolvesTheTypedName)
{
    makeFolder("out/sub");
    const QString out = path("out");
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"tempi", path("out/tempi.csv")},
        {"tempi.csv", path("out/tempi.csv")},
        {"Tempi.CSV", path("out/Tempi.CSV")},
        {"tempi.txt", path("out/tempi.txt.csv")},
        {"  spaced name  ", path("out/spaced name.csv")},
        {"sub/list", path("out/sub/list.csv")},
        {"../up", path("up.csv")},
        {"", ""},
        {"   ", ""},
        // A folder is no file to save to; Save goes there instead.
        {"sub", ""},
        {"new/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FileChoice::savePath(out, QString::fromUtf8(c.typed), "csv"), c.expected);
    }
    EXPECT_EQ(FileChoice::savePath(out, path("elsewhere/x"), "csv"), path("elsewhere/x.csv")) << "absolute";
    EXPECT_EQ(FileChoice::savePath(out, "~/x", "csv"), QDir::homePath() + "/x.csv");
    EXPECT_EQ(FileChoice::withSuffix("name", ""), "name");
}

TEST_F(FileChoiceTest, SavingOverAFileAsksFirst)
{
    makeFile("there.csv");
    EXPECT_TRUE(FileChoice::asksReplace(path("there.csv")));
    EXPECT_FALSE(FileChoice::asksReplace(path("new.csv")));
    EXPECT_FALSE(FileChoice::asksReplace(""));
}

TEST_F(FileChoiceTest, FolderModelListsFoldersThenMatchingFilesAndSelects)
{
    makeFolder("b folder");
    makeFolder("A folder");
    makeFile("song.wav");
    makeFile("Loud.WAV");
    makeFile("notes.txt");
    makeFile(".hidden.wav");
    FolderModel model;
    model.setNameFilter("Audio files (*.wav *.mp3)");
    model.setFolder(QString::fromStdString(dir.path().string()));
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.nameAt(row));
    EXPECT_EQ(names, (QStringList{"A folder", "b folder", "Loud.WAV", "song.wav"}));
    EXPECT_TRUE(model.isFolderAt(0));
    EXPECT_FALSE(model.isFolderAt(2));
    EXPECT_EQ(model.pathAt(3), path("song.wav"));
    EXPECT_EQ(model.parentFolder(), QDir::cleanPath(QString::fromStdString(dir.path().parent_path().string())));

    model.select(0); // a folder: nothing
    EXPECT_EQ(model.selectedCount(), 0);
    model.select(2);
    model.select(3, true);
    EXPECT_EQ(model.selectedPaths(), (QStringList{path("Loud.WAV"), path("song.wav")}));
    model.select(2, true);
    EXPECT_EQ(model.selectedPaths(), QStringList{path("song.wav")});
    model.select(2);
    EXPECT_EQ(model.selectedPaths(), QStringList{path("Loud.WAV")});
    EXPECT_TRUE(model.data(model.index(2), FolderModel::SelectedRole).toBool());

    model.setNameFilter("");
    EXPECT_EQ(model.rowCount(), 5) << "every file but the hidden one";
    EXPECT_EQ(model.selectedCount(), 0) << "a new listing starts unselected";
    EXPECT_EQ(FolderModel::patternsOf("CSV files (*.csv)"), QStringList{"*.csv"});
    EXPECT_EQ(FolderModel::patternsOf("*.a *.b"), (QStringList{"*.a", "*.b"}));

    model.setFolder("/");
    EXPECT_EQ(model.parentFolder(), "");
}

TEST_F(FileChoiceTest, WindowSettingsKeepTheHeightAndTheLastFolderInTheSettingsFile)
{
    const QString file = path("settings.ini");
    makeFolder("songs");
    {
        WindowSettings settings(std::make_shared<QSettings>(file, QSettings::IniFormat));
        EXPECT_EQ(settings.height(), WindowSettings::defaultHeight);
        EXPECT_EQ(settings.lastFolder(), "");
        settings.setHeight(720);
        settings.setLastFolder(path("songs") + "/");
        settings.setLastFolder("relative/folder"); // not taken
    }
    std::ifstream written(file.toStdString());
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("windowHeight=720"), std::string::npos) << text;
    EXPECT_NE(text.find("lastFolder="), std::string::npos) << text;

    WindowSettings again(std::make_shared<QSettings>(file, QSettings::IniFormat));
    EXPECT_EQ(again.height(), 720);
    EXPECT_EQ(again.lastFolder(), path("songs"));
    again.setHeight(100);
    EXPECT_EQ(again.height(), WindowSettings::defaultHeight) << "never below the least height";
    again.setHeight(100000);
    EXPECT_EQ(again.height(), WindowSettings::mostHeight);
}

TEST(WindowActivationTest, OnlyPlainTokensArePassedOn)
{
    using WindowActivation::isUsableToken;
    EXPECT_TRUE(isUsableToken("gnome-shell/quintrel/1234-0-host_TIME5678"));
    EXPECT_TRUE(isUsableToken("e4d1f2a0-1c2b-4d9e-8f00-abcdef012345"));
    EXPECT_FALSE(isUsableToken(""));
    EXPECT_FALSE(isUsableToken("two words"));
    EXPECT_FALSE(isUsableToken("line\nbreak"));
    EXPECT_FALSE(isUsableToken("$(rm -rf ~)")) << "a space inside";
    EXPECT_FALSE(isUsableToken(QString::fromUtf8("caf\u00e9")));
    EXPECT_FALSE(isUsableToken(QString(WindowActivation::maxTokenLength + 1, 'a')));
    EXPECT_TRUE(isUsableToken(QString(WindowActivation::maxTokenLength, 'a')));
}

TEST(WindowActivationTest, AStartupIdNamesItsTime)
{
    using WindowActivation::startupIdTime;
    EXPECT_EQ(startupIdTime("openbox-123-host-quintrel-0_TIME987654"), 987654u);
    EXPECT_EQ(startupIdTime("id_TIME4294967295"), 4294967295u);
    EXPECT_EQ(startupIdTime("id_TIME4294967296"), std::nullopt) << "beyond an X time";
    EXPECT_EQ(startupIdTime("wayland-token"), std::nullopt);
    EXPECT_EQ(startupIdTime("id_TIME12x"), std::nullopt);
}

} // namespace
} // namespace quintrel
