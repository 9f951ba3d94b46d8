// Telling which sound server is missing by the sockets in the runtime folder.

#include "input/pulse/server_problem.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace quintrel::pulse {

namespace {

std::string pipeWireSocket()
{
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    if (name.starts_with('/'))
        return name;
    const char* folder = std::getenv("PIPEWIRE_RUNTIME_DIR");
    if (!folder || !*folder)
        folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder)
        return {};
    return std::string(folder) + "/" + name;
}

// A socket file left behind by a server that is gone accepts nothing.
bool accepts(const std::string& path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

AudioInputError serverProblem()
{
    return accepts(pipeWireSocket()) ? AudioInputError::pipeWireWithoutPulse() : AudioInputError::noSoundServer();
}

} // namespace quintrel::pulse
