// The list's files that belong to another user: asked about once when the
// tag writes end, and written again when the user agrees.

#include "state/list/file_list_model.hpp"

#include <algorithm>

namespace quintrel {

int FileListModel::ownerRefusedCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.ownerRefused && row.result;
    }));
}

QString FileListModel::ownerChangeQuestion() const
{
    const int refused = ownerRefusedCount();
    if (refused == 1)
        return tr("1 file belongs to another user or to a group you are not in, so its tempo was not written. "
                  "Write it anyway? The file then belongs to you and your group.");
    return tr("%n files belong to another user or to a group you are not in, so their tempo was not written. "
              "Write it anyway? The files then belong to you and your group.",
              nullptr, refused);
}

void FileListModel::writeTagsChangingOwner()
{
    if (writingTags() || working() || ownerRefusedCount() == 0)
        return;
    writesAllowed_.ownerChange = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ownerRefused && rows_[i].result)
            writeRowTag(i, writesAllowed_);
    }
    emit tagsChanged();
}

} // namespace quintrel
