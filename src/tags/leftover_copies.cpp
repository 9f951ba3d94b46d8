// Named copies removed on a signal, and those a killed writer left removed
// once no process holds them.

#include "tags/leftover_copies.hpp"

#include "tags/tag_error.hpp"
#include "tags/tempo_tags.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace quintrel::tags {

namespace {

constexpr std::string_view marker = ".quintrel-";
constexpr std::size_t randomLength = 6;

} // namespace

bool isCopyName(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.')
        return false;
    const auto at = name.rfind(marker);
    if (at == std::string_view::npos || at == 0)
        return false;
    std::string_view rest = name.substr(at + marker.size());
    if (rest.size() < randomLength)
        return false;
    for (std::size_t i = 0; i < randomLength; ++i)
        if (!std::isalnum(static_cast<unsigned char>(rest[i])))
            return false;
    rest.remove_prefix(randomLength);
    return rest.empty() || (rest.front() == '.' && rest.find('/') == std::string_view::npos);
}

namespace {

// The names to remove when a signal ends the process. The handler only reads
// slots whose `ready` is set, after their path was written.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX]{};
};
std::array<Slot, 256> slots;
// Where a writer waits while every slot is taken.
std::mutex slotMutex;
std::condition_variable slotFreed;

// Set by the handler before it looks at the slots: a writer that registers
// a name afterwards sees it and makes no copy. (Both sides store, then load,
// with sequential consistency: one of them sees the other.)
std::atomic<bool> stopping{false};
// The calls naming a copy under way (NamingCopy), and whether this thread
// makes one: a handler on that very thread must not wait for itself.
std::atomic<int> naming{0};
thread_local bool namingHere = false;

// Waits, up to two seconds, for the other threads' naming calls to return.
void awaitNaming()
{
    const int own = namingHere ? 1 : 0;
    struct timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (naming.load() > own) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > 2)
            return;
        ::sched_yield();
    }
}

constexpr std::array<int, 3> stoppingSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> previous{};

void removeAndStop(int signal, siginfo_t* info, void* context)
{
    stopping.store(true);
    awaitNaming();
    for (Slot& slot : slots)
        if (slot.ready.load())
            ::unlink(slot.path);
    for (std::size_t i = 0; i < stoppingSignals.size(); ++i) {
        if (stoppingSignals[i] != signal)
            continue;
        const struct sigaction& before = previous[i];
        if (before.sa_flags & SA_SIGINFO) {
            before.sa_sigaction(signal, info, context);
            stopping.store(false); // the process goes on
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
            stopping.store(false);
        } else {
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        }
    }
}

void installHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (std::size_t i = 0; i < stoppingSignals.size(); ++i) {
            struct sigaction action {};
            action.sa_sigaction = removeAndStop;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            struct sigaction before {};
            ::sigaction(stoppingSignals[i], nullptr, &before);
            if (before.sa_handler == SIG_IGN)
                continue; // an ignored signal (nohup) stops nothing
            previous[i] = before;
            ::sigaction(stoppingSignals[i], &action, nullptr);
        }
    });
}

std::string randomLetters()
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string letters(randomLength, ' ');
    for (char& letter : letters)
        letter = alphabet[pick(random)];
    return letters;
}

std::string nameWith(const std::filesystem::path& original, const std::string& letters)
{
    return (original.parent_path() /
            ("." + original.stem().string() + std::string(marker) + letters + original.extension().string()))
        .string();
}

} // namespace

std::filesystem::path copyNameBeside(const std::filesystem::path& original)
{
    return nameWith(original, randomLetters());
}

namespace {

// The copies in folder that no writer holds, each handed to `found` while
// this process holds its lock and the name still is the file locked.
template <typename Found>
std::vector<std::filesystem::path> forEachLeftover(const std::filesystem::path& folder, Found found)
{
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!isCopyName(name))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // A writer holds an exclusive lock on its copy for as long as it lives.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(entry.path().c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev && found(entry.path()))
            copies.push_back(entry.path());
        ::close(fd);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

} // namespace

std::vector<std::filesystem::path> leftoverCopies(const std::filesystem::path& folder)
{
    return forEachLeftover(folder, [](const std::filesystem::path&) { return true; });
}

std::vector<std::filesystem::path> removeLeftoverCopies(const std::filesystem::path& folder)
{
    return forEachLeftover(folder, [](const std::filesystem::path& copy) { return ::unlink(copy.c_str()) == 0; });
}

void removeLeftoverCopiesOnce(const std::filesystem::path& folder)
{
    // A copy left by a process killed later is the next process's to remove.
    static std::mutex mutex;
    static std::set<std::filesystem::path> cleaned;
    {
        const std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    removeLeftoverCopies(folder);
}

namespace {

[[noreturn]] void stopped()
{
    throw TagError(TagError::Code::copyFailed, "The write was stopped." + leftAlone);
}

int claimSlot()
{
    std::unique_lock lock(slotMutex);
    for (;;) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            bool expected = false;
            if (slots[i].claimed.compare_exchange_strong(expected, true))
                return static_cast<int>(i);
        }
        slotFreed.wait(lock);
    }
}

void releaseSlot(int index)
{
    Slot& slot = slots[static_cast<std::size_t>(index)];
    slot.ready.store(false);
    {
        const std::lock_guard lock(slotMutex);
        slot.claimed.store(false);
    }
    slotFreed.notify_one();
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& copy)
{
    installHandlers();
    const std::string path = copy.string();
    // Such a name can't be made either: the open fails with ENAMETOOLONG.
    if (path.size() >= PATH_MAX)
        return;
    slot_ = claimSlot();
    if (stopping.load()) {
        releaseSlot(slot_);
        stopped();
    }
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.ready.store(true);
    if (stopping.load()) {
        releaseSlot(slot_);
        stopped();
    }
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (slot_ >= 0)
        releaseSlot(slot_);
}

NamingCopy::NamingCopy()
{
    naming.fetch_add(1);
    namingHere = true;
    if (stopping.load()) {
        namingHere = false;
        naming.fetch_sub(1);
        stopped();
    }
}

NamingCopy::~NamingCopy()
{
    namingHere = false;
    naming.fetch_sub(1);
}

} // namespace quintrel::tags
