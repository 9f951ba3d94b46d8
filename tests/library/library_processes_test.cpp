// Other processes on the same library file: writing at the same time, and
// killed in the middle of a long run.

#include "library/library.hpp"

#include "library/library_fixture.hpp"
#include "support/test_audio.hpp"
#include "support/wait.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quintrel::library {
namespace {

namespace fs = std::filesystem;
using quintrel::test::TempDir;
using test::queryText;
using test::sampleAnalysis;
using test::stampFor;

// A library_writer run in a process of its own.
class Writer {
public:
    Writer(const fs::path& database, const std::string& prefix, int count)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string total = std::to_string(count);
            ::execl(QUINTREL_LIBRARY_WRITER, QUINTREL_LIBRARY_WRITER, database.c_str(), prefix.c_str(),
                    total.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Writer()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

std::size_t countOf(const fs::path& database, const std::string& prefix)
{
    return std::stoul(queryText(database, "SELECT count(*) FROM files WHERE identity LIKE '" + prefix + "-%'"));
}

TEST(LibraryProcesses, TwoWritersAtOnceBothKeepEverything)
{
    TempDir folder;
    const fs::path database = folder / "library.sqlite3";
    constexpr int count = 300;
    Library library(database); // made before the others start, as the window's would be
    Writer first(database, "first", count);
    Writer second(database, "second", count);
    ASSERT_TRUE(first.started() && second.started());
    // This process writes too, in between theirs.
    for (int i = 0; i < count; ++i)
        library.store(stampFor("here" + std::to_string(i), 10'000 + i), "here-" + std::to_string(i),
                      sampleAnalysis(120));
    const int firstStatus = first.wait();
    const int secondStatus = second.wait();
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << secondStatus;
    EXPECT_EQ(countOf(database, "first"), std::size_t{count});
    EXPECT_EQ(countOf(database, "second"), std::size_t{count});
    EXPECT_EQ(library.size(), std::size_t{3 * count});
    EXPECT_EQ(library.entry("second-299")->analysis->tempo->result.bpm, 60.0 + 299 % 200);
}

TEST(LibraryProcesses, KilledMidRunLeavesAnIntactLibraryThatResumes)
{
    TempDir folder;
    const fs::path database = folder / "library.sqlite3";
    { Library made(database); }
    constexpr int count = 1'000'000; // far more than it writes before it is killed
    Writer writer(database, "run", count);
    ASSERT_TRUE(writer.started());
    std::size_t seen = 0;
    ASSERT_TRUE(quintrel::test::waitUntil([&] {
        seen = countOf(database, "run");
        return seen >= 500;
    }));
    writer.kill();
    writer.wait();

    EXPECT_EQ(queryText(database, "PRAGMA integrity_check"), "ok");
    Library library(database);
    EXPECT_FALSE(library.notice());
    const std::size_t kept = library.size();
    EXPECT_GE(kept, seen) << "committed entries were lost";
    // Every kept entry is whole, the last one written included.
    const std::optional<Entry> last = library.entry("run-" + std::to_string(kept - 1));
    ASSERT_TRUE(last && last->analysis && last->analysis->tempo);
    EXPECT_EQ(last->analysis->tempo->autocorrelation.size(), 1381u);
    EXPECT_FALSE(library.entry("run-" + std::to_string(kept)));
    // And the next run goes on from there.
    library.store(stampFor("next", 1), "next", sampleAnalysis(100));
    EXPECT_EQ(library.size(), kept + 1);
}

} // namespace
} // namespace quintrel::library
