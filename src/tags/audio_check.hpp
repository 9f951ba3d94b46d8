#pragma once
// The check that a written copy is the original's audio, as other programs
// will open it. Internal to src/tags.

#include "tags/container.hpp"

namespace quintrel::tags {

// Opens the copy from its first byte, as the original was: the same
// container, every audio stream with the same codec parameters (a Vorbis
// stream's comment header aside: that is its tag), every audio packet with
// the same payload, timestamps and flags, and the copy's audio decodes to its
// end without an error the original does not have too. Reads one packet of
// each at a time. Throws TagError audioChanged otherwise.
void checkSameAudio(int original, int copy, const ProbedContainer& content);

} // namespace quintrel::tags
