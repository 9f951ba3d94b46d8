// A file's analysis from the library or analysed and kept, for analyse and tag.

#include "cli/kept_results.hpp"

#include "analysis/errors.hpp"
#include "analysis/file_search.hpp"
#include "cli/output.hpp"
#include "state/readout/readout.hpp"

#include <utility>

namespace quintrel::cli {

namespace {

// "Results can't be kept: FILE can't be written to (Permission denied)."
std::string reasonOf(const std::exception& error)
{
    std::string reason = error.what();
    const auto* kept = dynamic_cast<const library::LibraryError*>(&error);
    if (!kept || kept->detail().empty())
        return reason;
    if (reason.ends_with('.'))
        reason.pop_back();
    return reason + " (" + kept->detail() + ").";
}

} // namespace

// A connection of this thread's own for one file, returned to the pool after.
class KeptResults::Lease {
public:
    explicit Lease(KeptResults& owner) : owner_(owner), library_(owner.take()) {}
    ~Lease()
    {
        if (library_)
            owner_.giveBack(std::move(library_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    library::Library* operator->() const noexcept { return library_.get(); }
    explicit operator bool() const noexcept { return library_ != nullptr; }
    void drop() noexcept { library_.reset(); }

private:
    KeptResults& owner_;
    std::unique_ptr<library::Library> library_;
};

KeptResults::KeptResults(std::string_view command, Options options)
    : command_(command), options_(options), file_(library::defaultLibraryFile())
{
    if (!options_.use)
        return;
    try {
        // Opened once here, so that a library moved aside or migrated is so
        // before any thread opens its own, and said once.
        auto first = std::make_unique<library::Library>(file_);
        if (first->notice())
            writeNow(stderr, "quintrel-cli " + command_ + ": " + *first->notice() + "\n");
        idle_.push_back(std::move(first));
        usable_ = true;
    } catch (const std::exception& error) {
        stopUsing(error);
    }
}

KeptResults::~KeptResults() = default;

std::unique_ptr<library::Library> KeptResults::take()
{
    if (!usable_)
        return nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto library = std::move(idle_.back());
            idle_.pop_back();
            return library;
        }
    }
    try {
        return std::make_unique<library::Library>(file_);
    } catch (const std::exception& error) {
        stopUsing(error);
        return nullptr;
    }
}

void KeptResults::giveBack(std::unique_ptr<library::Library> library)
{
    if (!usable_)
        return;
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(library));
}

void KeptResults::stopUsing(const std::exception& error)
{
    usable_ = false;
    if (!saidWhy_.exchange(true))
        writeNow(stderr, "quintrel-cli " + command_ + ": " + reasonOf(error) +
                             " Analysing without the library; nothing is kept.\n");
}

KeptResults::Obtained KeptResults::obtain(const std::string& file, unsigned maxThreads, bool withMap, bool withMeter)
{
    Obtained obtained;
    // A kept analysis analysed again only for its meter, and its map.
    bool forMeter = false;
    std::optional<TempoMapSearch> keptMap;
    Lease library(*this);
    std::optional<library::FileStamp> stamp;
    std::optional<std::string> identity;
    if (library) {
        try {
            // Taken before the audio is read: a file changed after it is
            // looked at again next time.
            stamp = library::FileStamp::of(file);
            const library::Lookup lookup = library->find(file);
            identity = lookup.identity;
            if (lookup.choiceForOldAudio) {
                const library::UserChoice& old = *lookup.choiceForOldAudio;
                obtained.notes += file + ": its audio changed since you " +
                                  (old.bpm ? "set its tempo to " + tempoText(*old.bpm) : std::string("checked it")) +
                                  "; analysed again, without your choice.\n";
            }
            if (lookup.found) {
                const library::Entry& entry = lookup.found->entry;
                identity = entry.identity;
                obtained.choice = entry.choice;
                const bool meterMissing = withMeter && entry.analysis && entry.analysis->tempo &&
                                          !entry.analysis->meterMeasured;
                const bool usable = entry.analysis && (!withMap || entry.analysis->map) && !meterMissing &&
                                    !options_.reanalyse;
                forMeter = meterMissing && !options_.reanalyse;
                if (meterMissing && !withMap)
                    keptMap = entry.analysis->map;
                if (usable) {
                    obtained.tempo = entry.analysis->tempo;
                    if (withMap)
                        obtained.map = entry.analysis->map;
                    if (options_.verbose)
                        obtained.notes += file +
                                          (lookup.found->how == library::Lookup::How::unchanged
                                               ? ": from the library\n"
                                               : ": from the library, found by its audio\n");
                    return obtained;
                }
            }
        } catch (const library::LibraryError& error) {
            library.drop();
            stopUsing(error);
        } catch (const FileError&) {
            // Its analysis says why it can't be read; nothing is kept.
            stamp.reset();
        }
    }

    TempoMapSearch map;
    obtained.tempo = searchFileOnBudget(std::filesystem::path(file),
                                        {.maxThreads = maxThreads, .map = withMap ? &map : nullptr});
    if (withMap)
        obtained.map = std::move(map);
    if (options_.verbose)
        obtained.notes += file + (forMeter ? ": analysed again for its meter\n" : ": analysed\n");
    if (library && stamp && identity) {
        try {
            library->store(*stamp, *identity, {obtained.tempo, withMap ? obtained.map : keptMap});
        } catch (const library::LibraryError& error) {
            library.drop();
            stopUsing(error);
        }
    }
    return obtained;
}

void KeptResults::seenAgain(const std::string& file)
{
    Lease library(*this);
    if (!library)
        return;
    try {
        library->find(file);
    } catch (const library::LibraryError& error) {
        library.drop();
        stopUsing(error);
    } catch (const FileError&) {
        // Gone or unreadable since: the next run finds out.
    }
}

} // namespace quintrel::cli
