// The list's tag writes, of each row's tempo as shown (its factor applied):
// what writing them would change, the one question asked before, and the
// writes themselves through the file jobs.

#include "state/list/file_list_model.hpp"
#include "state/readout/confidence_level.hpp"

#include <QPointer>

#include <algorithm>

namespace quintrel {

bool FileListModel::canWriteTags() const
{
    return !working() && !writingTags() && tagReadsDue_ == 0 &&
           std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.result.has_value(); });
}

bool FileListModel::noClearBeat(const Row& row)
{
    return row.result && confidenceLevel(row.result->confidence) == ConfidenceLevel::uncertain;
}

bool FileListModel::writesTag(const Row& row, bool includeUncertain)
{
    return row.result && (includeUncertain || !noClearBeat(row));
}

int FileListModel::tagChangeCount(bool includeUncertain) const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [includeUncertain](const Row& row) {
        return writesTag(row, includeUncertain) && !tagHolds(row.tagTempo, *shownTempo(row));
    }));
}

int FileListModel::tagConflictCount(bool includeUncertain) const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [includeUncertain](const Row& row) {
        return writesTag(row, includeUncertain) && tagHoldsOther(row.tagTempo, *shownTempo(row));
    }));
}

int FileListModel::uncertainCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) {
        return noClearBeat(row) && !tagHolds(row.tagTempo, *shownTempo(row));
    }));
}

QString FileListModel::tagWriteQuestion(bool includeUncertain) const
{
    const int changes = tagChangeCount(includeUncertain);
    const int conflicts = tagConflictCount(includeUncertain);
    const int uncertain = includeUncertain ? 0 : uncertainCount();
    const QString skipped = uncertain == 1 ? tr("1 file has no clear beat: it is skipped.")
                                           : tr("%n files have no clear beat: they are skipped.", nullptr, uncertain);
    if (changes == 0 && uncertain > 0)
        return skipped;
    if (changes == 0)
        return tr("Every file's tags already hold its tempo.");
    QStringList question{changes == 1 ? tr("Write the tempo to 1 file?")
                                      : tr("Write the tempo to %n files?", nullptr, changes)};
    if (conflicts == 1 && changes == 1)
        question << tr("It already holds a different tempo.");
    else if (conflicts == 1)
        question << tr("1 of them already holds a different tempo.");
    else if (conflicts > 1)
        question << tr("%n of them already hold a different tempo.", nullptr, conflicts);
    if (uncertain > 0)
        question << skipped;
    return question.join(QLatin1Char(' '));
}

QString FileListModel::tagSkipNote() const
{
    if (tagSkips_ == 0)
        return {};
    return tagSkips_ == 1 ? tr("1 file skipped: no clear beat")
                          : tr("%n files skipped: no clear beat", nullptr, tagSkips_);
}

void FileListModel::writeTags(bool overwrite, bool includeUncertain)
{
    if (!canWriteTags())
        return;
    tagSkips_ = 0;
    writesAllowed_ = {.overwrite = overwrite};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.result)
            continue;
        if (!writesTag(row, includeUncertain)) {
            row.tagOutcome = tr("Skipped: no clear beat");
            row.tagStatus = TagStatus::None;
            ++tagSkips_;
            changed(static_cast<int>(i));
            continue;
        }
        writeRowTag(i, writesAllowed_);
    }
    emit tagsChanged();
}

void FileListModel::writeRowTag(std::size_t position, TagWritePermission allowed)
{
    Row& row = rows_[position];
    row.tagOutcome = tr("Writing tags…");
    row.tagStatus = TagStatus::Writing;
    row.ownerRefused = false;
    ++tagWrites_;
    changed(static_cast<int>(position));
    jobs_->writeTag(row.path, *shownTempo(row), allowed, QPointer<QObject>(this),
                    [this, id = row.id](const TagWriteReport& report) { tagWritten(id, report); });
}

void FileListModel::tagWritten(std::uint64_t id, const TagWriteReport& report)
{
    const int position = rowOf(id);
    if (position >= 0) {
        Row& row = rows_[static_cast<std::size_t>(position)];
        row.tagOutcome = report.text;
        row.tagStatus = report.failed ? TagStatus::Failed : TagStatus::Written;
        row.ownerRefused = report.otherOwner;
        if (!report.failed)
            row.tagTempo = report.tagTempo;
        changed(position);
    }
    if (--tagWrites_ == 0) {
        emit tagsChanged();
        // Asked once for the list, and not again after writes that may
        // change the owner.
        if (!writesAllowed_.ownerChange && ownerRefusedCount() > 0)
            emit ownerChangeAsked();
    }
}

} // namespace quintrel
