// The list's rows as the view reads them: each role, and what a row tells
// only on hover.

#include "state/dances/dance_texts.hpp"
#include "state/readout/confidence_level.hpp"
#include "state/list/file_list_model.hpp"
#include "state/readout/readout.hpp"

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
            return row.audioChanged ? tr("Audio changed") : QString();
        case RowState::NoBeat:
            return tr("No steady beat");
        case RowState::Error:
            return row.error;
        case RowState::Stopped:
            return tr("Stopped");
        case RowState::Missing:
            return tr("File not found");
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
    case LevelDoubtRole:
        return row.readings && row.readings->levelDoubt && !row.readings->taken() &&
               !row.readings->alternatives.empty();
    case ReadingTakenRole:
        return row.readings && row.readings->taken();
    case ReadingsTextRole:
        return readingsText(row);
    case UserSetRole:
        return setByUser(row);
    case DanceRole: {
        const auto dance = danceOf(row);
        return dance ? danceCellText(*dance) : QString();
    }
    case CheckedRole:
        return row.checked;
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
            {ToolTipRole, "toolTip"},
            {LevelDoubtRole, "levelDoubt"},
            {ReadingTakenRole, "readingTaken"},
            {ReadingsTextRole, "readingsText"},
            {UserSetRole, "userSet"},
            {CheckedRole, "userChecked"},
            {DanceRole, "dance"}};
}

QString FileListModel::readingsText(const Row& row)
{
    if (!row.readings || row.readings->alternatives.empty())
        return {};
    const OfferedReadings& offered = *row.readings;
    const auto number = [](double bpm) { return QString::fromStdString(readoutTempoText(bpm)); };
    if (offered.taken())
        return tr("Your reading; found %1. A click goes back to it.").arg(number(*offered.found));
    if (!offered.levelDoubt)
        return {};
    return tr("The beat may be counted at %1. A click takes %2.")
        .arg(QString::fromStdString(alternativesText(offered.alternatives)), number(offered.alternatives.front()));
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
    if (row.state == RowState::Missing)
        lines << tr("%1 is no longer there.").arg(fromPath(row.path));
    if (row.audioChanged)
        lines << tr("The file's audio changed since you set its tempo: it was analysed again, and the "
                    "tempo you set is not applied.");
    if (!row.tagOutcome.isEmpty())
        lines << row.tagOutcome;
    return lines.join(QLatin1Char('\n'));
}

} // namespace quintrel
