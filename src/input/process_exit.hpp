#pragma once
// Leaving the process at once, without its static teardown.

namespace quintrel {

// Ends the process with `status`, once the caller has released all it holds,
// without running the static destructors: they have nothing left to release,
// and some belong to threads that live as long as the process. Standard
// streams are flushed first.
[[noreturn]] void exitSkippingStaticTeardown(int status);

} // namespace quintrel
