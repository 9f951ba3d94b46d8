// The file on show and the library: a file it knows shown from what it
// holds, a new analysis kept there.

#include "state/file/file_jobs.hpp"
#include "state/file/file_part.hpp"
#include "state/library/library_access.hpp"
#include "threads/qt/qt_main_thread.hpp"

#include <exception>
#include <utility>

namespace quintrel {

void FilePart::useLibrary(std::shared_ptr<LibraryAccess> library)
{
    library_ = std::move(library);
}

void FilePart::lookUp(const std::filesystem::path& file)
{
    const std::uint64_t asked = ++lookUpsAsked_;
    const QPointer<QObject> self(this);
    library_->post([self, part = this, file, asked](LibraryAccess::Open& open) {
        std::optional<AnalysisOutcome> known;
        std::string identity;
        std::optional<library::FileStamp> stamp = library::FileStamp::of(file);
        if (open.library && stamp) {
            try {
                library::Lookup lookup = open.library->find(file);
                if (lookup.found) {
                    library::Entry& entry = lookup.found->entry;
                    identity = entry.identity;
                    // Without its tempo over time (kept by a run that did not
                    // measure it) the plot needs the analysis all the same.
                    if (entry.analysis && entry.analysis->map) {
                        known.emplace();
                        known->search = std::move(entry.analysis->tempo);
                        if (known->search)
                            known->ranged.emplace(*known->search);
                        known->map = std::move(entry.analysis->map);
                    }
                } else if (lookup.identity) {
                    identity = *lookup.identity;
                }
            } catch (const std::exception&) {
                // Unreadable, or the library failed: the analysis says what
                // there is to say.
            }
        }
        QtMainThread::application().postFor(
            self, [part, file, asked, known = std::move(known), identity, stamp](QObject&) {
                if (asked != part->lookUpsAsked_)
                    return; // another file, a listed row or none is on show now
                if (known)
                    part->finish(*known);
                else
                    part->analyseNow(file, identity, stamp);
            });
    });
}

void FilePart::analyseNow(const std::filesystem::path& file, std::string identity,
                          std::optional<library::FileStamp> stamp)
{
    const bool keep = library_ && !identity.empty() && stamp;
    jobs_.analyse(
        file, QPointer<QObject>(this), {},
        [this, keep, identity = std::move(identity), stamp = std::move(stamp)](const AnalysisOutcome& outcome) {
            if (keep && !outcome.error && !outcome.stopped) {
                library_->post([stamp = *stamp, identity, analysis = library::Analysis{outcome.search, outcome.map}](
                                   LibraryAccess::Open& open) {
                    if (!open.library)
                        return;
                    try {
                        open.library->store(stamp, identity, analysis);
                    } catch (const library::LibraryError&) {
                        // Not kept this time; the next opening analyses it again.
                    }
                });
            }
            finish(outcome);
        },
        {.map = true});
}

} // namespace quintrel
