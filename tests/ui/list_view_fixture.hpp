#pragma once
// The window's list under a test: files listed on the fixture's analysis,
// found by name, and whether a row is selected and in sight.

#include "ui/window_fixture.hpp"

#include "support/qt_wait.hpp"

#include <QQuickItem>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace quintrel::test {

class ListView : public WindowTest {
protected:
    void openOnFiles()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseSource(fileSource));
    }

    // Lists the files (in `folder` unless given with a path) and waits for
    // their analyses.
    void listFiles(const std::vector<std::filesystem::path>& names)
    {
        std::vector<std::filesystem::path> paths;
        for (const auto& name : names)
            paths.push_back(name.is_absolute() ? name : folder / name);
        files->addPaths(paths);
        analysis->releaseAll();
        ASSERT_TRUE(processEventsUntil([&] { return !files->working(); }));
        ASSERT_TRUE(need("fileRow0"));
        settle();
    }

    int rowNamed(const QString& name) const
    {
        for (int row = 0; row < files->rowCount(); ++row)
            if (files->index(row).data(FileListModel::NameRole).toString() == name)
                return row;
        return -1;
    }
    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < files->rowCount(); ++row)
            shown << files->index(row).data(FileListModel::NameRole).toString();
        return shown;
    }

    // The row's item, when the view has made it.
    QQuickItem* rowItem(int row)
    {
        auto* item = qobject_cast<QQuickItem*>(lookup(QStringLiteral("fileRow%1").arg(row)));
        return item && item->isVisible() ? item : nullptr;
    }
    QQuickItem* rowPart(int row, const char* part)
    {
        QQuickItem* item = rowItem(row);
        return item ? item->findChild<QQuickItem*>(part) : nullptr;
    }
    // The whole row lies within the list's visible height.
    bool inSight(int row)
    {
        QQuickItem* list = need("fileRows");
        QQuickItem* item = rowItem(row);
        if (!list || !item)
            return false;
        const QRectF at = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return at.top() >= -0.5 && at.bottom() <= list->height() + 0.5;
    }

    // The named file's row is the selected one, in the list, the view and
    // the read-out, and the view shows it whole.
    void expectSelectedInSight(const QString& name)
    {
        const int row = rowNamed(name);
        ASSERT_GE(row, 0) << name.toStdString();
        EXPECT_EQ(files->selectedRow(), row);
        EXPECT_EQ(property("fileRows", "currentIndex").toInt(), row);
        EXPECT_EQ(store->fileName(), name);
        EXPECT_TRUE(processEventsUntil([&] { return inSight(row); }))
            << name.toStdString() << " at row " << row << " is out of sight";
    }

    // The rows' shown tempi go one way, those without one at the end.
    void expectTempoOrder(bool descending)
    {
        for (int row = 1; row < files->rowCount(); ++row) {
            const auto before = files->shownTempo(row - 1);
            const auto here = files->shownTempo(row);
            if (!here)
                continue;
            ASSERT_TRUE(before) << "a row without a tempo before one with, at " << row;
            if (descending)
                EXPECT_GE(*before, *here) << row;
            else
                EXPECT_LE(*before, *here) << row;
        }
    }
};

} // namespace quintrel::test
