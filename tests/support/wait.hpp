#pragma once
// How long tests wait for what happens on other threads or in other
// processes. A wait ends as soon as its event comes, so its limit is generous:
// only a fault, or a very slow machine, ever reaches it. For slower machines
// still, QUINTREL_TEST_TIMEOUT_SCALE (a positive number) multiplies every limit.

#include <chrono>
#include <functional>

namespace quintrel::test {

// Enough for a sanitizer build on a loaded machine with two cores.
inline constexpr std::chrono::milliseconds generousWait = std::chrono::seconds(120);

// `limit` times QUINTREL_TEST_TIMEOUT_SCALE (1 when unset or not a positive number).
std::chrono::milliseconds scaled(std::chrono::milliseconds limit);

// Calls `step` between looks until `done` holds; false when it still does not
// after scaled(limit). `step` returns soon, having run an event loop or slept
// a little; without one the thread sleeps a millisecond.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = generousWait,
               const std::function<void()>& step = {});

} // namespace quintrel::test
