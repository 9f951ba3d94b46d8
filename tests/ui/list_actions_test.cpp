// The list's Export… and Write Tags in the window: "Saved to …" after a
// save and why one failed, and the Write Tags question's row of even buttons.

#include "ui/list_view_fixture.hpp"

#include "support/read_only_folder.hpp"
#include "ui/view_rules.hpp"

#include <QDir>
#include <QTest>

namespace quintrel {
namespace {

using test::ListView;
using test::processEventsUntil;
using Result = TempoEstimator::Result;

class ListExport : public ListView {
protected:
    QObject* openExport()
    {
        click("exportButton");
        QObject* dialog = lookup("exportDialog");
        if (!dialog || !processEventsUntil([&] { return dialog->property("opened").toBool(); })) {
            ADD_FAILURE() << "Export… did not open its dialog";
            return nullptr;
        }
        return dialog;
    }
    void saveAs(const QString& name)
    {
        QObject* dialog = openExport();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(window().activeFocusItem(), need("chooserNameField"));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const QChar c : name)
            QTest::keyClick(&window(), c.toLatin1());
        key(Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return !dialog->property("visible").toBool(); }));
        settle();
    }
};

// After a save the list says where the file went, below the rows and above
// the buttons, in full while it fits and cut in the middle with an ellipsis
// when it does not; the next export or a change of the list takes it away.
TEST_F(ListExport, ASuccessfulExportSaysWhereTheFileWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("one.wav", {Result{120.0, 0.8}, {}});
    analysis->set("two.wav", {Result{98.5, 0.4}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"one.wav", "two.wav"}));
    EXPECT_FALSE(isShown("exportSaved"));

    ASSERT_NO_FATAL_FAILURE(saveAs("set"));
    const QString path = QDir::cleanPath(QString::fromStdString((folder / "set.csv").string()));
    ASSERT_TRUE(std::filesystem::exists(folder / "set.csv"));
    ASSERT_TRUE(need("exportSaved"));
    EXPECT_EQ(text("exportSaved"), "Saved to " + path);
    EXPECT_FALSE(isShown("exportError"));
    QQuickItem* saved = need("exportSaved");
    const bool cut = saved->property("truncated").toBool();
    EXPECT_EQ(cut, saved->property("implicitWidth").toReal() > saved->width());
    // Between the rows and the buttons, the whole width of the list.
    const QRectF savedAt = saved->mapRectToScene(QRectF(0, 0, saved->width(), saved->height()));
    QQuickItem* rows = need("fileRows");
    QQuickItem* exportButton = need("exportButton");
    EXPECT_GE(savedAt.top(), rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height())).bottom() - 0.5);
    EXPECT_LE(savedAt.bottom(), exportButton->mapToScene(QPointF(0, 0)).y() + 0.5);
    EXPECT_GT(saved->height(), 0);

    // A long name is cut in the middle: its start and its end stay.
    const QString longName = QString(120, 'x') + "-end";
    ASSERT_NO_FATAL_FAILURE(saveAs(longName));
    ASSERT_TRUE(need("exportSaved"));
    EXPECT_EQ(text("exportSaved"),
              "Saved to " + QDir::cleanPath(QString::fromStdString((folder / (longName + ".csv").toStdString()).string())));
    EXPECT_TRUE(property("exportSaved", "truncated").toBool());
    // Hovered, the whole of it.
    hover("exportSaved");
    EXPECT_TRUE(processEventsUntil([&] {
        return shownItemWhere([&](QQuickItem* item) {
            return item->objectName() != "exportSaved" && item->property("text") == text("exportSaved");
        });
    }));
    QTest::mouseMove(&window(), QPoint(5, 5));

    // A change of the list takes it away.
    analysis->set("three.wav", {Result{90.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"three.wav"}));
    EXPECT_FALSE(isShown("exportSaved"));
}

// Into a folder nothing may be written to: no "Saved to", and the reason in
// words a user reads: which file, and that its folder can't be written to.
TEST_F(ListExport, AnExportIntoAReadOnlyFolderSaysWhyItFailed)
{
    test::ReadOnlyFolder locked(folder / "locked");
    if (!locked.usable())
        GTEST_SKIP() << "no read-only folder can be made here";
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("one.wav", {Result{120.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({locked.path / "one.wav"}));

    ASSERT_NO_FATAL_FAILURE(saveAs("Tempi"));
    EXPECT_FALSE(std::filesystem::exists(locked.path / "Tempi.csv"));
    EXPECT_FALSE(isShown("exportSaved"));
    ASSERT_TRUE(need("exportError"));
    const QString lockedPath = QDir::cleanPath(QString::fromStdString(locked.path.string()));
    EXPECT_EQ(text("exportError"),
              QStringLiteral("Could not save Tempi.csv: the folder %1 can't be written to.").arg(lockedPath));
    EXPECT_EQ(colour("exportError", "color").rgba(), ViewRules::red().rgba());
}

class WriteTagsQuestion : public ListView {};

// However many answers the question offers, they sit in one row at its
// right: the same size, the same gaps, one top and bottom, within the dialog.
TEST_F(WriteTagsQuestion, ItsButtonsAreTheSameSizeEvenlySpacedAndAligned)
{
    ASSERT_NO_FATAL_FAILURE(openOnFiles());
    analysis->set("held.wav", {Result{120.0, 0.8}, {}});
    analysis->set("new.wav", {Result{98.0, 0.8}, {}});
    fakeTags->setTempo("held.wav", 100.0);
    fakeTags->decideByTempo();
    fakeTags->openGate();
    ASSERT_NO_FATAL_FAILURE(listFiles({"held.wav", "new.wav"}));

    // The answers shown, by name, with their labels.
    const auto buttonsShown = [&](const QStringList& names, const QStringList& labels) {
        QObject* dialog = lookup("writeTagsDialog");
        click("writeListTagsButton");
        ASSERT_TRUE(dialog && processEventsUntil([&] { return dialog->property("opened").toBool(); }));
        QQuickItem* dialogItem = need("writeTagsQuestion");
        ASSERT_TRUE(dialogItem);
        std::vector<QRectF> rects;
        for (const QString& name : {QStringLiteral("writeTagsCancel"), QStringLiteral("writeTagsKeep"),
                                    QStringLiteral("writeTagsWrite")}) {
            QQuickItem* button = qobject_cast<QQuickItem*>(lookup(name));
            ASSERT_TRUE(button) << name.toStdString();
            EXPECT_EQ(button->isVisible(), names.contains(name)) << name.toStdString();
            if (button->isVisible())
                rects.push_back(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        }
        ASSERT_EQ(rects.size(), static_cast<std::size_t>(names.size()));
        for (std::size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(names[static_cast<qsizetype>(i)].toStdString());
            EXPECT_NEAR(rects[i].width(), rects[0].width(), 0.5) << "the same width";
            EXPECT_NEAR(rects[i].height(), rects[0].height(), 0.5) << "the same height";
            EXPECT_NEAR(rects[i].top(), rects[0].top(), 0.5) << "one row";
            EXPECT_GE(rects[i].width(), 60.0);
            if (i >= 1) {
                EXPECT_NEAR(rects[i].left() - rects[i - 1].right(), 8.0, 0.5) << "the same gap";
            }
        }
        // Within the dialog, at its right, with its question's margin.
        QQuickItem* question = need("writeTagsQuestion");
        const QRectF questionAt = question->mapRectToScene(QRectF(0, 0, question->width(), question->height()));
        EXPECT_NEAR(rects.back().right(), questionAt.right(), 0.5) << "aligned with the question's right edge";
        EXPECT_GT(rects.front().top(), questionAt.bottom());
        // Each label fits its button.
        for (qsizetype i = 0; i < names.size(); ++i) {
            QQuickItem* button = need(names[i]);
            EXPECT_EQ(button->property("text").toString(), labels[i]);
            EXPECT_LE(button->property("implicitWidth").toReal(), button->width() + 0.5) << names[i].toStdString();
        }
        click("writeTagsCancel");
        ASSERT_TRUE(processEventsUntil([&] { return !dialog->property("visible").toBool(); }));
        settle();
    };

    // One file holds another tempo: Cancel, Keep Existing, Overwrite.
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel", "writeTagsKeep", "writeTagsWrite"},
                                         {"Cancel", "Keep Existing", "Overwrite"}));

    // Written with the tempos kept, then only one answer left for a list
    // whose tags all hold its tempi: OK alone.
    click("writeListTagsButton");
    ASSERT_TRUE(processEventsUntil([&] { return lookup("writeTagsDialog")->property("opened").toBool(); }));
    click("writeTagsWrite");
    ASSERT_TRUE(processEventsUntil([&] { return !files->writingTags() && fakeTags->writes().size() == 2; }));
    settle();
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel"}, {"OK"}));

    // A new file without tags: Cancel and Write.
    analysis->set("third.wav", {Result{133.0, 0.8}, {}});
    ASSERT_NO_FATAL_FAILURE(listFiles({"third.wav"}));
    ASSERT_NO_FATAL_FAILURE(buttonsShown({"writeTagsCancel", "writeTagsWrite"}, {"Cancel", "Write"}));
}

} // namespace
} // namespace quintrel
