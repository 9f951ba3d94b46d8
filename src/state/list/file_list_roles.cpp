// The list's rows as the view reads them: each role, and what a row tells
// only on hover.

#include "state/readout/confidence_level.hpp"
#include "state/list/file_list_model.hpp"

namespace quintrel {

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case PathRole:
        return fromPath(row.path);
    case BpmRole:
        return row.result ? QVariant(*shownTempo(row)) : QVariant();
    case ConfidenceRole:
        return row.result ? QVariant(row.result->confidence) : QVariant();
    case ConfidenceLabelRole:
        return row.result ? QString::fromUtf8(confidenceText(confidenceLevel(row.result->confidence)).data())
                          : QString();
    case StateRole:
        return static_cast<int>(row.state);
    case StateTextRole:
        switch (row.state) {
        case RowState::Waiting:
            return tr("Waiting");
        case RowState::Analysing:
            return tr("Analysing…");
        case RowState::Done:
            return QString();
        case RowState::NoBeat:
            return tr("No steady beat");
        case RowState::Error:
            return row.error;
        case RowState::Stopped:
            return tr("Stopped");
        }
        return {};
    case ErrorRole:
        return row.error;
    case TagOutcomeRole:
        return row.tagOutcome;
    case TagFailedRole:
        return row.tagStatus == TagStatus::Failed;
    case TagStatusRole:
        return static_cast<int>(row.tagStatus);
    case RelativePathRole:
        return row.inFolder;
    case ToolTipRole:
        return toolTip(row);
    case HasTempoRole:
        return row.result.has_value();
    case VariesRole: {
        const SectionShape* shape = shapeOf(row);
        return shape && shape->varies();
    }
    case SectionsTextRole: {
        const SectionShape* shape = shapeOf(row);
        return shape ? shape->text() : QString();
    }
    case FactorRole:
        return row.factor;
    default:
        return {};
    }
}

QHash<int, QByteArray> FileListModel::roleNames() const
{
    return {{NameRole, "name"},
            {PathRole, "path"},
            {BpmRole, "bpm"},
            {ConfidenceRole, "confidence"},
            {ConfidenceLabelRole, "confidenceLabel"},
            {StateRole, "state"},
            {StateTextRole, "stateText"},
            {ErrorRole, "error"},
            {TagOutcomeRole, "tagOutcome"},
            {TagFailedRole, "tagFailed"},
            {HasTempoRole, "hasTempo"},
            {VariesRole, "varies"},
            {SectionsTextRole, "sectionsText"},
            {FactorRole, "factor"},
            {TagStatusRole, "tagStatus"},
            {RelativePathRole, "relativePath"},
            {ToolTipRole, "toolTip"}};
}

QString FileListModel::toolTip(const Row& row)
{
    QStringList lines;
    // A file straight in the folder given shows its whole path in its name.
    if (!row.inFolder.isEmpty() && row.inFolder != row.name)
        lines << row.inFolder;
    if (row.state == RowState::Error) {
        lines << row.error;
        if (!row.errorDetail.isEmpty())
            lines << row.errorDetail;
    }
    if (!row.tagOutcome.isEmpty())
        lines << row.tagOutcome;
    return lines.join(QLatin1Char('\n'));
}

} // namespace quintrel
