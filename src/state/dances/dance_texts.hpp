#pragma once
// The words the window shows for dances: their names (translated here, the
// one place that marks them for translation) and the read-out's line. The
// list's tables keep the English names. Any thread that may call tr.

#include "analysis/tempo/dances.hpp"
#include "state/readout/dance_fits.hpp"

#include <QString>

namespace quintrel {

// The dance's name in the window's language.
QString danceName(const Dance& dance);

// "Slow Waltz · 29.5 bars per minute", "Fits: Cha-Cha 30.5, Paso Doble
// 61.0", "No dance at this tempo: Rumba is 25–27" or "No dance at this
// tempo", translated.
QString danceLineText(const DanceLine& line);

// A dance with its bars per minute, "Cha-Cha 30.5": translated for the
// list's column, in English for its tables.
QString danceCellText(const DanceFit& fit);
QString danceTableText(const DanceFit& fit);

} // namespace quintrel
