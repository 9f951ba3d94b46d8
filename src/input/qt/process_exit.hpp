#pragma once
// Leaving a process that has used Qt Multimedia with PulseAudio.

namespace quintrel {

// Ends the process with `status`, once the caller has released all it holds,
// without running the static destructors. Qt 6.4's PulseAudio engine is one
// of them, and it tears down its server connection while its own event
// thread still reads from it: libpulse then aborts, now and then, after
// everything has gone well. Standard streams are flushed first.
[[noreturn]] void exitSkippingStaticTeardown(int status);

} // namespace quintrel
