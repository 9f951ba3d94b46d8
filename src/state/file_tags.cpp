// The analysed file's tags: the tempo they hold, and writing the shown tempo
// into them. Reads and writes run on the pool; their outcomes are shown on
// the main thread, only while the same file is open.

#include "state/file_tags.hpp"

#include "state/main_thread.hpp"
#include "state/qt_values.hpp"
#include "state/window_tags.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace quintrel {

void TempoStore::connectFileTags()
{
    // What a write would do follows the shown tempo and the analysis.
    connect(this, &TempoStore::readoutChanged, this, &TempoStore::tagsChanged);
    connect(this, &TempoStore::analysingChanged, this, &TempoStore::tagsChanged);
}

const std::optional<double>& TempoStore::tagTempo() const
{
    return tags_->tempo;
}

bool TempoStore::writingTags() const
{
    return tags_->writing;
}

const std::optional<QString>& TempoStore::tagMessage() const
{
    return tags_->message;
}

const std::optional<QString>& TempoStore::tagError() const
{
    return tags_->error;
}

bool TempoStore::canWriteTags() const
{
    return source() == Source::file && fileResult() && bpm() && !analysing() && !tags_->writing &&
           !tags_->file.empty();
}

QString TempoStore::tagWriteText() const
{
    const auto shown = bpm();
    return shown ? tagTextFor(*shown) : QString();
}

bool TempoStore::tagWriteAsks() const
{
    const auto shown = bpm();
    return shown && tagHoldsOther(tags_->tempo, *shown);
}

void TempoStore::beginFileTags(const std::filesystem::path& file)
{
    FileTags& tags = *tags_;
    tags.file = file;
    const auto generation = ++tags.generation;
    tags.tempo.reset();
    tags.reading = true;
    tags.writing = false;
    tags.message.reset();
    tags.error.reset();
    emit tagsChanged();

    QThreadPool::globalInstance()->start([read = tags.read, file, generation, self = QPointer<TempoStore>(this)] {
        const std::optional<double> tempo = readTagTempoQuietly(read, file);
        onMainThread(self, [generation, tempo](TempoStore& store) { store.finishTagRead(generation, tempo); });
    });
}

void TempoStore::finishTagRead(std::uint64_t generation, std::optional<double> tempo)
{
    if (generation != tags_->generation || !tags_->reading)
        return;
    tags_->reading = false;
    tags_->tempo = tempo;
    emit tagsChanged();
}

void TempoStore::writeTempoToFile(bool overwrite)
{
    if (!canWriteTags())
        return;
    FileTags& tags = *tags_;
    tags.reading = false;
    tags.writing = true;
    tags.message.reset();
    tags.error.reset();
    emit tagsChanged();

    QThreadPool::globalInstance()->start([write = tags.write, file = tags.file, bpm = *bpm(), overwrite,
                                          generation = tags.generation, self = QPointer<TempoStore>(this)] {
        TagWriteReport report = writeTagTempo(write, file, bpm, overwrite);
        onMainThread(self, [generation, report = std::move(report)](TempoStore& store) {
            store.finishTagWrite(generation, report);
        });
    });
}

void TempoStore::finishTagWrite(std::uint64_t generation, const TagWriteReport& report)
{
    FileTags& tags = *tags_;
    if (generation != tags.generation)
        return;
    tags.writing = false;
    if (report.failed) {
        tags.error = report.text;
    } else {
        tags.message = report.text;
        tags.tempo = report.tagTempo;
    }
    emit tagsChanged();
}

QVariant TempoStore::tagTempoVariant() const
{
    return tags_->tempo ? QVariant(*tags_->tempo) : QVariant();
}

QVariant TempoStore::tagNoteVariant() const
{
    if (!tags_->tempo)
        return {};
    return QStringLiteral("Tags say %1").arg(QString::fromStdString(tags::displayTempo(*tags_->tempo)));
}

QVariant TempoStore::tagMessageVariant() const
{
    return toVariant(tags_->message);
}

QVariant TempoStore::tagErrorVariant() const
{
    return toVariant(tags_->error);
}

} // namespace quintrel
