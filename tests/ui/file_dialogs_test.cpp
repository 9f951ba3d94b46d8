// The window's own file dialogs, where the desktop provides none (as on the
// offscreen platform): Export… saves the list as CSV under a typed name, asks
// before replacing and names the file when it fails; Choose File… opens what
// is typed or picked and starts in the last folder used.

#include "ui/window_fixture.hpp"

#include "ui/dialog_rules.hpp"
#include "ui/view_rules.hpp"
#include "ui/window_settings.hpp"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <fstream>

namespace quintrel {
namespace {

using test::fileSource;
using test::processEventsUntil;
using test::WindowTest;
using test::writeWav;
using Result = TempoEstimator::Result;

std::string contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString pathText(const std::filesystem::path& path)
{
    return QDir::cleanPath(QString::fromStdString(path.string()));
}

class Dialogs : public WindowTest {
protected:
    // A list of two analysed files in folder/tracks.
    void showList()
    {
        std::filesystem::create_directories(folder / "tracks");
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
        analysis->set("one.wav", {Result{120.0, 0.8}, {}});
        analysis->set("two.wav", {Result{98.5, 0.4}, {}});
        analysis->releaseAll();
        files->addPaths({tracks / "one.wav", tracks / "two.wav"});
        ASSERT_TRUE(processEventsUntil([&] { return files->analysedCount() == 2; }));
        ASSERT_TRUE(need("exportButton"));
    }

    // Clicks the button that opens the dialog of that name; the dialog once shown.
    QObject* openChooser(const QString& button, const QString& dialogName)
    {
        click(button);
        QObject* dialog = lookup(dialogName);
        if (!dialog || !processEventsUntil([&] { return dialog->property("opened").toBool(); })) {
            ADD_FAILURE() << button.toStdString() << " did not open " << dialogName.toStdString();
            return nullptr;
        }
        return dialog;
    }
    QObject* openExport() { return openChooser("exportButton", "exportDialog"); }

    // Replaces what the name field holds, as typed.
    void typeName(const QString& name)
    {
        ASSERT_TRUE(need("chooserNameField"));
        ASSERT_EQ(window().activeFocusItem(), need("chooserNameField")) << "the name field has the keyboard";
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const QChar c : name)
            QTest::keyClick(&window(), c.toLatin1());
        settle();
    }

    bool closes(QObject* dialog)
    {
        return processEventsUntil([&] { return !dialog->property("visible").toBool(); });
    }

    std::string csv() const { return files->csvText().toStdString(); }

    const std::filesystem::path tracks = folder / "tracks";
};

TEST_F(Dialogs, ExportSuggestsTempiCsvInTheFolderOfTheListedFiles)
{
    showList();
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text("chooserFolder"), pathText(tracks));
    EXPECT_EQ(text("chooserNameField"), "Tempi.csv");
    EXPECT_EQ(property("chooserNameField", "selectedText").toString(), "Tempi") << "ready to type over";
    EXPECT_EQ(text("chooserAccept"), "Save");
    EXPECT_EQ(window().activeFocusItem(), need("chooserNameField"));
    EXPECT_EQ(text("chooserCancel"), "Cancel");

    // The listed files are audio, not CSV: the folder shows none of them.
    EXPECT_FALSE(shownItemWhere([](QQuickItem* item) { return item->property("fileName") == "one.wav"; }));
    click("chooserCancel");
    ASSERT_TRUE(closes(dialog));
    EXPECT_FALSE(std::filesystem::exists(tracks / "Tempi.csv"));
}

TEST_F(Dialogs, ATypedNewNameAndEnterWriteTheCsvWithItsSuffix)
{
    showList();
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    typeName("my tempi");
    key(Qt::Key_Return);
    ASSERT_TRUE(closes(dialog));
    ASSERT_TRUE(std::filesystem::exists(tracks / "my tempi.csv"));
    EXPECT_EQ(contentsOf(tracks / "my tempi.csv"), csv());
    EXPECT_NE(csv().find("one.wav"), std::string::npos);
    EXPECT_FALSE(isShown("exportError"));
}

TEST_F(Dialogs, SaveWritesWhereTheTypedNameLeads)
{
    const struct {
        const char* typed;
        const char* written; // under folder
    } cases[] = {
        {"list", "tracks/list.csv"},
        {"List.CSV", "tracks/List.CSV"},
        {"sub/inner", "tracks/sub/inner.csv"},
        {"../above.csv", "above.csv"},
    };
    showList();
    std::filesystem::create_directories(tracks / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QObject* dialog = openExport();
        ASSERT_TRUE(dialog);
        typeName(QString::fromUtf8(c.typed));
        click("chooserAccept");
        ASSERT_TRUE(closes(dialog));
        EXPECT_EQ(contentsOf(folder / c.written), csv());
    }
}

TEST_F(Dialogs, AFolderNameGoesIntoTheFolderInsteadOfSaving)
{
    showList();
    std::filesystem::create_directories(tracks / "sub");
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    typeName("sub");
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(text("chooserFolder"), pathText(tracks / "sub"));
    EXPECT_FALSE(std::filesystem::exists(tracks / "sub.csv"));
    typeName("here");
    key(Qt::Key_Return);
    ASSERT_TRUE(closes(dialog));
    EXPECT_EQ(contentsOf(tracks / "sub" / "here.csv"), csv());
}

TEST_F(Dialogs, AnExistingNameAsksReplaceAndOverwritesOnlyOnYes)
{
    showList();
    std::ofstream(tracks / "Tempi.csv") << "earlier";
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    // Picking the file's line puts its name in the field, as typing it does.
    QQuickItem* line = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        line = shownItemWhere([](QQuickItem* item) {
            return item->objectName().startsWith("chooserEntry") && item->property("fileName") == "Tempi.csv";
        });
        return line != nullptr;
    }));
    click(line);
    EXPECT_EQ(text("chooserNameField"), "Tempi.csv");
    click("chooserAccept");

    QObject* replace = lookup("replaceDialog");
    ASSERT_TRUE(replace);
    ASSERT_TRUE(processEventsUntil([&] { return replace->property("opened").toBool(); }));
    EXPECT_EQ(replace->property("title").toString(), "Replace?");
    EXPECT_TRUE(text("replaceQuestion").contains("Tempi.csv"));
    EXPECT_EQ(text("replaceButton"), "Replace");
    click("replaceCancel");
    ASSERT_TRUE(closes(replace));
    EXPECT_EQ(contentsOf(tracks / "Tempi.csv"), "earlier");
    EXPECT_TRUE(dialog->property("visible").toBool()) << "No leaves the Save dialog open";

    click("chooserAccept");
    ASSERT_TRUE(processEventsUntil([&] { return replace->property("opened").toBool(); }));
    click("replaceButton");
    ASSERT_TRUE(closes(dialog));
    EXPECT_EQ(contentsOf(tracks / "Tempi.csv"), csv());
}

// With the keyboard alone: Enter saves, Replace? takes the keyboard, Escape
// there goes back to the name, Enter there replaces.
TEST_F(Dialogs, TheKeyboardAloneSavesAndReplaces)
{
    showList();
    std::ofstream(tracks / "Tempi.csv") << "earlier";
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    key(Qt::Key_Return);
    QObject* replace = lookup("replaceDialog");
    ASSERT_TRUE(replace);
    ASSERT_TRUE(processEventsUntil([&] { return replace->property("opened").toBool(); }));
    EXPECT_EQ(window().activeFocusItem(), need("replaceButton"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(closes(replace));
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(window().activeFocusItem(), need("chooserNameField"));
    EXPECT_EQ(contentsOf(tracks / "Tempi.csv"), "earlier");

    key(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return replace->property("opened").toBool(); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(closes(dialog));
    EXPECT_EQ(contentsOf(tracks / "Tempi.csv"), csv());
}

TEST_F(Dialogs, AFailedExportNamesTheFileAndStaysUntilTheNextExport)
{
    showList();
    QObject* dialog = openExport();
    ASSERT_TRUE(dialog);
    // Too long a name fails for any user, root included.
    const QString name = QString(300, 'n') + ".csv";
    typeName(name);
    key(Qt::Key_Return);
    ASSERT_TRUE(closes(dialog));
    ASSERT_TRUE(need("exportError"));
    EXPECT_TRUE(text("exportError").contains(name)) << text("exportError").toStdString();
    EXPECT_EQ(colour("exportError", "color").rgba(), ViewRules::red().rgba());
    // Other clicks in the window leave it.
    click("fileRow1");
    EXPECT_TRUE(isShown("exportError"));

    ASSERT_TRUE(openExport());
    EXPECT_FALSE(isShown("exportError"));
}

class ChooseFile : public Dialogs {
protected:
    QObject* openChoose() { return openChooser("chooseButton", "fileDialog"); }

    QQuickItem* entryLine(const QString& name)
    {
        QQuickItem* line = nullptr;
        processEventsUntil([&] {
            line = shownItemWhere([&](QQuickItem* item) {
                return item->objectName().startsWith("chooserEntry") && item->property("fileName") == name;
            });
            return line != nullptr;
        });
        return line;
    }

    void goTo(QObject* dialog, const std::filesystem::path& path)
    {
        QMetaObject::invokeMethod(dialog, "goTo", Q_ARG(QVariant, pathText(path)));
        settle();
    }

    bool analysed(size_t count) { return processEventsUntil([&] { return analysis->files().size() >= count; }); }
};

TEST_F(ChooseFile, OffersAudioFilesAndOpensSeveralAtOnce)
{
    std::ofstream(folder / "notes.txt") << "not audio\n";
    writeWav(folder / "beat.wav", std::vector<float>(100, 0.0f), 44100, 1);
    writeWav(folder / "LOUD.WAV", std::vector<float>(100, 0.0f), 44100, 1);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text("chooserAccept"), "Open");
    EXPECT_FALSE(enabled("chooserAccept")) << "nothing typed or picked yet";
    const QString filter = dialog->property("nameFilter").toString();
    for (const char* pattern : {"*.wav", "*.aif", "*.aiff", "*.mp3", "*.m4a"})
        EXPECT_TRUE(filter.contains(pattern)) << pattern << " not in " << filter.toStdString();

    goTo(dialog, folder.path());
    QQuickItem* beat = entryLine("beat.wav");
    QQuickItem* loud = entryLine("LOUD.WAV");
    ASSERT_TRUE(beat && loud);
    EXPECT_FALSE(shownItemWhere([](QQuickItem* item) { return item->property("fileName") == "notes.txt"; }));
    click(beat);
    QTest::mouseClick(&window(), Qt::LeftButton, Qt::ControlModifier, centreOf(loud));
    settle();
    EXPECT_TRUE(enabled("chooserAccept"));
    click("chooserAccept");
    ASSERT_TRUE(closes(dialog));
    ASSERT_TRUE(processEventsUntil([&] { return files->rowCount() == 2; }));
    analysis->releaseAll();
}

TEST_F(ChooseFile, CancellingChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_NO_FATAL_FAILURE(showFileResult(100, 0.8, "before.wav"));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    click("chooserCancel");
    ASSERT_TRUE(closes(dialog));
    settle();
    EXPECT_EQ(store->fileName(), "before.wav");
    EXPECT_FALSE(store->analysing());
    EXPECT_EQ(analysis->files().size(), 1u);
    EXPECT_FALSE(property("filePanel", "choosing").toBool());

    // It opens again at once; Escape closes it too.
    ASSERT_TRUE(openChoose());
    key(Qt::Key_Escape);
    ASSERT_TRUE(closes(dialog));
    EXPECT_EQ(analysis->files().size(), 1u);
}

// The user picks the file's line and presses Open.
TEST_F(ChooseFile, APickedFileIsAnalysed)
{
    writeWav(folder / "chosen.wav", std::vector<float>(100, 0.0f), 44100, 1);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    goTo(dialog, folder.path());
    QQuickItem* line = entryLine("chosen.wav");
    ASSERT_TRUE(line) << "the dialog does not list chosen.wav";
    click(line);
    click("chooserAccept");
    ASSERT_TRUE(analysed(1));
    settle();
    EXPECT_EQ(store->fileName(), "chosen.wav");
    EXPECT_EQ(analysis->files().front(), folder / "chosen.wav");
    EXPECT_FALSE(dialog->property("visible").toBool());
}

// Typed, a path goes to its folder; a name opens with Enter; and the next
// time the dialog starts where that file was, this launch and the next.
TEST_F(ChooseFile, ATypedNameOpensWithEnterAndItsFolderIsWhereTheNextChoiceStarts)
{
    std::filesystem::create_directories(folder / "album");
    writeWav(folder / "album" / "typed.wav", std::vector<float>(100, 0.0f), 44100, 1);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    typeName(pathText(folder / "album"));
    key(Qt::Key_Return);
    EXPECT_EQ(text("chooserFolder"), pathText(folder / "album"));
    typeName("typed.wav");
    key(Qt::Key_Return);
    ASSERT_TRUE(analysed(1));
    EXPECT_EQ(analysis->files().front(), folder / "album" / "typed.wav");
    ASSERT_TRUE(closes(dialog));
    analysis->releaseAll();
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));

    EXPECT_EQ(windowSettings->lastFolder(), pathText(folder / "album"));
    ASSERT_TRUE(openChoose());
    EXPECT_EQ(text("chooserFolder"), pathText(folder / "album"));
    key(Qt::Key_Escape);
    // Kept in the store's settings file, for the next launch.
    const WindowSettings next(std::make_shared<QSettings>(settingsFile(), QSettings::IniFormat));
    EXPECT_EQ(next.lastFolder(), pathText(folder / "album"));
}

// Shift+Tab from the name to the entries above it, Down to a file, Enter opens it.
TEST_F(ChooseFile, TheEntriesAreWalkedWithTheArrowKeys)
{
    std::filesystem::create_directories(folder / "a folder");
    writeWav(folder / "walked.wav", std::vector<float>(100, 0.0f), 44100, 1);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    goTo(dialog, folder.path());
    QQuickItem* entries = need("chooserEntries");
    ASSERT_TRUE(entries);
    ASSERT_EQ(window().activeFocusItem(), need("chooserNameField"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window().activeFocusItem(), entries);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(entries->property("currentIndex").toInt(), 1) << "the folder first, then the file";
    EXPECT_EQ(text("chooserNameField"), "walked.wav");
    key(Qt::Key_Return);
    ASSERT_TRUE(analysed(1));
    EXPECT_EQ(analysis->files().front(), folder / "walked.wav");
    ASSERT_TRUE(closes(dialog));
}

TEST_F(ChooseFile, AMissingNameSaysSoAndKeepsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    QObject* dialog = openChoose();
    ASSERT_TRUE(dialog);
    goTo(dialog, folder.path());
    typeName("absent.wav");
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog->property("visible").toBool());
    ASSERT_TRUE(need("chooserProblem"));
    EXPECT_TRUE(text("chooserProblem").contains("absent.wav"));
    EXPECT_TRUE(analysis->files().empty());
    key(Qt::Key_Escape);
}

// Before any file was chosen, the user's Music folder (as the desktop names it).
TEST_F(ChooseFile, TheFirstChoiceStartsInTheMusicFolder)
{
    std::filesystem::create_directories(folder / "My Music");
    const std::filesystem::path userDirs =
        std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) / "user-dirs.dirs";
    std::ofstream(userDirs) << "XDG_MUSIC_DIR=\"" << (folder / "My Music").string() << "\"\n";
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::MusicLocation), pathText(folder / "My Music"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    ASSERT_TRUE(openChoose());
    EXPECT_EQ(text("chooserFolder"), pathText(folder / "My Music"));
    key(Qt::Key_Escape);
    std::filesystem::remove(userDirs);
}

} // namespace
} // namespace quintrel
