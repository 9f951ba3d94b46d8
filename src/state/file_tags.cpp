// The analysed file's tags: the tempo they hold, and writing the shown tempo
// into them. Reads and writes run on the pool; their outcomes are shown on
// the main thread, only while the same file is open.

#include "state/file_tags.hpp"

#include "state/main_thread.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace quintrel {

namespace {

// The window writes whole numbers, which every player reads.
constexpr int windowDecimals = 0;

QString toQString(const std::string& text)
{
    return QString::fromStdString(text);
}


QVariant toVariant(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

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
    return shown ? toQString(tags::tempoText(*shown, windowDecimals)) : QString();
}

bool TempoStore::tagWriteAsks() const
{
    const auto shown = bpm();
    if (!shown || !tags_->tempo)
        return false;
    const auto written = tags::parseTempo(tags::tempoText(*shown, windowDecimals));
    return !written || std::abs(*written - *tags_->tempo) > 1e-9;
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
        std::optional<double> tempo;
        try {
            tempo = read(file);
        } catch (...) {
            // A file whose tags can't be read shows no tag tempo; the
            // analysis reports what is wrong with it.
        }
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

    tags::WriteOptions options;
    options.decimals = windowDecimals;
    options.overwrite = overwrite;
    QThreadPool::globalInstance()->start([write = tags.write, file = tags.file, bpm = *bpm(), options,
                                          generation = tags.generation, self = QPointer<TempoStore>(this)] {
        std::optional<tags::WriteOutcome> outcome;
        QString error;
        try {
            outcome = write(file, bpm, options);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        } catch (...) {
            error = QStringLiteral("The tags couldn't be written.");
        }
        onMainThread(self, [generation, outcome, error](TempoStore& store) {
            store.finishTagWrite(generation, outcome, error);
        });
    });
}

void TempoStore::finishTagWrite(std::uint64_t generation, const std::optional<tags::WriteOutcome>& outcome,
                                const QString& error)
{
    FileTags& tags = *tags_;
    if (generation != tags.generation)
        return;
    tags.writing = false;
    using Kind = tags::WriteOutcome::Kind;
    if (!outcome) {
        tags.error = error;
    } else if (outcome->kind == Kind::notSupported) {
        tags.error = toQString(tags::describe(*outcome));
    } else {
        tags.message = toQString(tags::describe(*outcome));
        tags.tempo = outcome->kind == Kind::keptExisting ? outcome->existing : tags::parseTempo(outcome->text);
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
    return QStringLiteral("Tags say %1").arg(toQString(tags::displayTempo(*tags_->tempo)));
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
