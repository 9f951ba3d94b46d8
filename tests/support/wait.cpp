/*
 * Polls a condition from the waiting thread until it holds or a scaled deadline passes. The scale
 * comes from the environment and is worked out once per process.
 */
#include "support/wait.hpp"

#include <cmath>
#include <cstdlib>
#include <thread>

namespace quintrel::test {

namespace {

double timeoutScale()
{
    const char* text = std::getenv("QUINTREL_TEST_TIMEOUT_SCALE");
    if (!text || !*text)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // Text with anything left after the number, such as "2x", counts as unset, as do zero,
    // negatives and infinity.
    return *end == '\0' && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

} // namespace

std::chrono::milliseconds scaled(std::chrono::milliseconds limit)
{
    static const double scale = timeoutScale();
    return std::chrono::milliseconds(std::llround(static_cast<double>(limit.count()) * scale));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + scaled(limit);
    while (!done()) {
        // One last look, so an event that came since the loop's check still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        if (step)
            step();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace quintrel::test
