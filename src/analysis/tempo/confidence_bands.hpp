#pragma once
// Where an estimate's confidence (0..1) changes what it is called: at and
// above steadyBeat the beat is steady, below clearBeat there is no clear
// beat. The read-out's words and the tempo path's gaps both follow these.

namespace quintrel::confidence_bands {

inline constexpr double steadyBeat = 0.5;
inline constexpr double clearBeat = 0.3;

} // namespace quintrel::confidence_bands
