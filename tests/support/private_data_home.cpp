// Every test program runs with a library of its own: before main, a fresh
// XDG_DATA_HOME, removed at the end, so that no test sees the library of
// another test, of another run or of the user. Programs it starts inherit
// it; a test program started by another keeps its parent's.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* marker = "QUINTREL_TEST_DATA_HOME";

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
        std::string pattern = base + "/quintrel-data-XXXXXX";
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
