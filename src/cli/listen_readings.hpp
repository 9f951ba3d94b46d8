#pragma once
// What quintrel-cli listen prints of a reading of the Audio In panel: a line
// of tab-separated columns, or a JSON object.

#include "analysis/tempo/dances.hpp"
#include "analysis/tempo/meter.hpp"
#include "analysis/tempo_estimator.hpp"
#include "analysis/tempo/tempo_range.hpp"
#include "live/live_session.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quintrel::cli {

// What the panel shows at one moment.
struct PanelReading {
    std::optional<TempoEstimator::Result> tempo; // none: no tempo on show
    float level = 0;                             // linear peak since the last reading, 1 = full scale
    std::string status;
    std::optional<TempoRange> range = std::nullopt; // the range the tempo is folded into
    // With --dances only: the dances the tempo fits or comes close to
    // (shownDances), none without a tempo, and the meter they went by.
    bool withDances = false;
    std::optional<std::vector<DanceFit>> dances = std::nullopt;
    MeterReading meter = {};
};

// The status line as the command prints it, in English whatever the
// locale: e.g. "Tempo of the last 10 seconds"; empty for LiveStatus::none.
std::string listenStatusText(LiveStatus status);
// The same for the session's status, naming the input it waits for
// ("Waiting for Line in…") and the sound system's reason for no server.
std::string listenStatusText(const LiveSession& session);

// What the command says of a listening error: the error's own text, or
// "No audio input found.".
std::string listenErrorText(const LiveError& error);

// "TEMPO<tab>LABEL<tab>LEVEL dB<tab>STATUS\n", with "-" for the tempo and its
// label when there is none; with dances, their column (dancesColumn) after
// LABEL.
std::string listenTextLine(const PanelReading& reading);

// {"bpm": ..., "confidence": ..., "label": ..., "range": ..., "inRange": ...,
// "level_db": ..., "status": ...} and a newline; bpm, confidence, label and
// inRange are null when there is no tempo, range without one; with dances,
// "meter" and "dances" (addDanceFields) before "level_db".
std::string listenJsonLine(const PanelReading& reading);

} // namespace quintrel::cli
