#pragma once
// The version of the tempo analysis whose results are kept between runs.
// Raise it with any change to the search, its envelope or the map that moves
// a result or changes what a search holds: kept results of another version
// are then analysed again.

namespace quintrel {

inline constexpr int analysisVersion = 1;

} // namespace quintrel
