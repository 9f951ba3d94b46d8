// Leaving the process without its static teardown.

#include "input/process_exit.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quintrel {

void exitSkippingStaticTeardown(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check would run at exit, which this skips.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace quintrel
