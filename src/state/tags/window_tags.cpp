// The window's tag rules: whole numbers, and what a write did in one sentence.

#include "state/tags/window_tags.hpp"

#include "state/qt_values.hpp"
#include "tags/tag_error.hpp"

#include <QCoreApplication>

#include <cmath>
#include <exception>

namespace quintrel {

namespace {

// The window writes whole numbers, which every player reads.
constexpr int windowDecimals = 0;

} // namespace

TagTempoReader fileTagReader()
{
    return [](const std::filesystem::path& file) { return tags::readTempo(file); };
}

TagTempoWriter fileTagWriter()
{
    return [](const std::filesystem::path& file, double bpm, const tags::WriteOptions& options) {
        return tags::writeTempo(file, bpm, options);
    };
}

std::optional<double> readTagTempoQuietly(const TagTempoReader& read, const std::filesystem::path& file)
{
    try {
        return read(file);
    } catch (...) {
        return std::nullopt;
    }
}

QString tagTextFor(double bpm)
{
    return QString::fromStdString(tags::tagTempoText(bpm, windowDecimals));
}

bool tagHolds(std::optional<double> existing, double bpm)
{
    const auto written = tags::parseTempo(tags::tagTempoText(bpm, windowDecimals));
    return existing && written && std::abs(*written - *existing) <= 1e-9;
}

bool tagHoldsOther(std::optional<double> existing, double bpm)
{
    return existing && !tagHolds(existing, bpm);
}

TagWriteReport writeTagTempo(const TagTempoWriter& write, const std::filesystem::path& file, double bpm,
                             TagWritePermission allowed)
{
    tags::WriteOptions options;
    options.decimals = windowDecimals;
    options.overwrite = allowed.overwrite;
    options.allowOwnerChange = allowed.ownerChange;
    TagWriteReport report;
    try {
        const tags::WriteOutcome outcome = write(file, bpm, options);
        using Kind = tags::WriteOutcome::Kind;
        report.text = QString::fromStdString(tags::describe(outcome));
        report.failed = outcome.kind == Kind::notSupported;
        if (outcome.kind == Kind::keptExisting || outcome.kind == Kind::keptUnreadable)
            report.tagTempo = outcome.existing;
        else if (!report.failed)
            report.tagTempo = tags::parseTempo(outcome.text);
    } catch (const tags::TagError& failure) {
        report = {shownError(failure.what()), true, std::nullopt};
        report.otherOwner = failure.code() == tags::TagError::Code::otherOwner;
    } catch (const std::exception& failure) {
        report = {shownError(failure.what()), true, std::nullopt};
    } catch (...) {
        report = {QCoreApplication::translate("FileTags", "The tags couldn't be written."), true, std::nullopt};
    }
    return report;
}

} // namespace quintrel
