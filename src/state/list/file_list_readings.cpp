// The list's other readings: what each row offers, and the reading the user
// takes for it.

#include "state/list/file_list_model.hpp"

namespace quintrel {

void FileListModel::rerange(Row& row) const
{
    row.result = ranged(row.results);
    row.readings.reset();
    if (row.result)
        row.readings = offeredReadings(row.result->bpm, row.results->levelsUnder(range_), row.taken, range_);
}

const std::optional<OfferedReadings>& FileListModel::readings(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).readings;
}

std::optional<double> FileListModel::takenTempo(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).taken;
}

void FileListModel::takeReading(int row, std::optional<double> bpm)
{
    if (row < 0 || row >= rowCount())
        return;
    Row& listed = rows_[static_cast<std::size_t>(row)];
    if (!listed.result)
        return;
    listed.taken = bpm;
    listed.factor = 1.0;
    listed.audioChanged = false;
    rerange(listed);
    rememberChoice(listed);
    changed(row);
    keepInPlace(row);
}

void FileListModel::switchReading(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const auto& offered = rows_[static_cast<std::size_t>(row)].readings;
    if (!offered)
        return;
    if (offered->taken())
        takeReading(row, std::nullopt);
    else if (!offered->alternatives.empty())
        takeReading(row, offered->alternatives.front());
}

} // namespace quintrel
