// Every test program runs with a library of its own: before main, a fresh
// XDG_DATA_HOME, removed at the end, so that no test sees the library of
// another test, of another run or of the user. Programs it starts inherit
// it; a test program started by another keeps its parent's. Some programs
// leave without their static teardown (std::_Exit): the folder names its
// process, and the next test program removes those whose process is gone.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* marker = "QUINTREL_TEST_DATA_HOME";
constexpr std::string_view prefix = "quintrel-data-";

// The folders "quintrel-data-PID-XXXXXX" in `base` of processes that have ended.
void removeLeftBehind(const std::filesystem::path& base)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        long pid = 0;
        const auto [end, failed] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (dash == std::string::npos || failed != std::errc{} || end != rest.data() + dash || pid <= 0)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue; // still running, or not ours to ask about
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

struct PrivateDataHome {
    std::string path;
    pid_t owner = 0;
    PrivateDataHome()
    {
        if (std::getenv(marker))
            return;
        std::error_code error;
        std::string base = std::filesystem::temp_directory_path(error).string();
        if (error)
            base = "/tmp";
        removeLeftBehind(base);
        std::string pattern = base + "/" + std::string(prefix) + std::to_string(::getpid()) + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort(); // a test would otherwise write the user's own library
        path = pattern;
        owner = ::getpid();
        // Some tests run programs as another user, who keeps a library here too.
        ::chmod(path.c_str(), 0777);
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
        ::setenv(marker, path.c_str(), 1);
    }
    ~PrivateDataHome()
    {
        // A forked child that ends with exit() leaves its parent's alone.
        if (path.empty() || ::getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
};

const PrivateDataHome privateDataHome;

} // namespace
