// The shown file's tags, read and written through the file jobs.

#include "state/tags/file_tags.hpp"

#include "state/file/file_jobs.hpp"

#include <QPointer>

namespace quintrel {

FileTags::FileTags(FileJobs& jobs) : jobs_(jobs) {}

void FileTags::open(const std::filesystem::path& file)
{
    file_ = file;
    const auto generation = ++generation_;
    tempo_.reset();
    reading_ = true;
    writing_ = false;
    message_.reset();
    error_.reset();
    ownerRefused_.reset();
    emit tagsChanged();
    jobs_.readTag(file, QPointer<QObject>(this), [this, generation](std::optional<double> tempo) {
        finishRead(generation, tempo);
    });
}

void FileTags::close()
{
    file_.clear();
    ++generation_;
    tempo_.reset();
    reading_ = false;
    writing_ = false;
    message_.reset();
    error_.reset();
    ownerRefused_.reset();
    emit tagsChanged();
}

void FileTags::finishRead(std::uint64_t generation, std::optional<double> tempo)
{
    if (generation != generation_ || !reading_)
        return;
    reading_ = false;
    tempo_ = tempo;
    emit tagsChanged();
}

void FileTags::write(double bpm, bool overwrite)
{
    start(bpm, {.overwrite = overwrite});
}

void FileTags::writeChangingOwner()
{
    if (ownerRefused_)
        start(ownerRefused_->bpm, {.overwrite = ownerRefused_->overwrite, .ownerChange = true});
}

void FileTags::start(double bpm, TagWritePermission allowed)
{
    if (file_.empty() || writing_)
        return;
    reading_ = false;
    writing_ = true;
    message_.reset();
    error_.reset();
    ownerRefused_.reset();
    emit tagsChanged();
    jobs_.writeTag(file_, bpm, allowed, QPointer<QObject>(this),
                   [this, generation = generation_, bpm, allowed](const TagWriteReport& report) {
                       finishWrite(generation, bpm, allowed, report);
                   });
}

void FileTags::finishWrite(std::uint64_t generation, double bpm, TagWritePermission allowed,
                           const TagWriteReport& report)
{
    if (generation != generation_)
        return;
    writing_ = false;
    if (report.failed) {
        error_ = report.text;
        // Asked once: a write that may change the owner is not refused for it.
        if (report.otherOwner && !allowed.ownerChange)
            ownerRefused_ = Refused{bpm, allowed.overwrite};
    } else {
        message_ = report.text;
        tempo_ = report.tagTempo;
    }
    emit tagsChanged();
    if (ownerRefused_)
        emit ownerChangeAsked();
}

} // namespace quintrel
