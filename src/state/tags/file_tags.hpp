#pragma once
// The shown file's tags: the tempo they hold, read when the file is opened,
// and writing a tempo into them. Reads and writes run in the background;
// their outcomes are shown only while the same file is open. Lives on the
// main thread.

#include "state/tags/window_tags.hpp"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quintrel {

class FileJobs;

class FileTags : public QObject {
    Q_OBJECT

public:
    explicit FileTags(FileJobs& jobs);

    // Forgets the tags shown and reads the file's.
    void open(const std::filesystem::path& file);
    // No file: nothing to show or write; reads and writes under way are not shown.
    void close();

    bool hasFile() const { return !file_.empty(); }
    const std::optional<double>& tempo() const { return tempo_; }
    bool writing() const { return writing_; }
    // What the last write did, or why it failed.
    const std::optional<QString>& message() const { return message_; }
    const std::optional<QString>& error() const { return error_; }

    // Writes bpm, a whole number, into the open file's tags; replaces a
    // different tempo there only with overwrite.
    void write(double bpm, bool overwrite);
    // The last write was refused because the file belongs to another user
    // (or group): writeChangingOwner would repeat it, letting the file
    // become this user's.
    bool asksOwnerChange() const { return ownerRefused_.has_value(); }
    void writeChangingOwner();

signals:
    void tagsChanged();
    // A write was just refused for the file's owner: the window asks.
    void ownerChangeAsked();

private:
    void start(double bpm, TagWritePermission allowed);
    void finishRead(std::uint64_t generation, std::optional<double> tempo);
    void finishWrite(std::uint64_t generation, double bpm, TagWritePermission allowed, const TagWriteReport& report);

    FileJobs& jobs_;
    // The open file, and a count of the files opened: a read or a write that
    // finishes after another file was opened is not shown.
    std::filesystem::path file_;
    std::uint64_t generation_ = 0;
    std::optional<double> tempo_;
    // The file's tags are still being read; a write started meanwhile knows
    // better than the read, whenever that ends.
    bool reading_ = false;
    bool writing_ = false;
    std::optional<QString> message_;
    std::optional<QString> error_;
    // The write refused for the file's owner, by what it was to write.
    struct Refused {
        double bpm;
        bool overwrite;
    };
    std::optional<Refused> ownerRefused_;
};

} // namespace quintrel
