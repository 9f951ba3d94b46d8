#pragma once
// Reading a stretch of an open file, for the checks that look at tag blocks
// by their own sizes. Safe from any thread; the descriptor's offset is not moved.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace quintrel::tags {

// Up to `size` bytes from `at`: fewer where the file ends or a read fails.
inline std::string readAt(int fd, off_t at, std::size_t size)
{
    std::string data(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data.data() + done, size - done, at + static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    return data;
}

} // namespace quintrel::tags
