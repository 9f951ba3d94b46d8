// The list's dances: the first dance each row's tempo fits, for its column,
// its tables and its order.

#include "state/dances/dance_texts.hpp"
#include "state/list/file_list_model.hpp"

namespace quintrel {

std::optional<DanceFit> FileListModel::danceOf(const Row& row)
{
    const auto shown = shownTempo(row);
    if (!shown || !row.result)
        return std::nullopt;
    const std::optional<Meter> meter = row.results ? row.results->meter().meter : std::nullopt;
    return firstFittingDance(*shown, row.readings ? &*row.readings : nullptr, meter);
}

bool FileListModel::danceInOrder(const Row& a, const Row& b, bool descending)
{
    const auto aDance = danceOf(a);
    const auto bDance = danceOf(b);
    if (aDance.has_value() != bDance.has_value())
        return aDance.has_value();
    if (aDance && aDance->dance != bDance->dance) {
        const int compared = danceName(*aDance->dance).compare(danceName(*bDance->dance), Qt::CaseInsensitive);
        if (compared != 0)
            return descending ? compared > 0 : compared < 0;
    }
    if (aDance && aDance->mpm != bDance->mpm)
        return descending ? aDance->mpm > bDance->mpm : aDance->mpm < bDance->mpm;
    const int compared = a.name.compare(b.name, Qt::CaseInsensitive);
    return compared != 0 ? compared < 0 : a.added < b.added;
}

void FileListModel::setDancesShown(bool shown)
{
    if (shown == dancesShown_)
        return;
    dancesShown_ = shown;
    if (!shown && sortKey_ == SortKey::dance)
        sort(SortKey::added);
}

} // namespace quintrel
