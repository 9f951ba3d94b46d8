#pragma once
// What the store holds. Internal to src/state: the store's parts, each in its
// own file, share it.

#include "state/live_smoothing.hpp"
#include "state/ranged_results.hpp"
#include "state/tempo_store.hpp"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quintrel {

struct TempoStore::State {
    StorePlatform platform;

    Source source = Source::tap;
    double factor = 1.0;
    TapTempo tap{{}, 3.0, 16};
    std::optional<QString> fileName;
    std::optional<Result> fileResult;
    bool analysing = false;
    std::optional<QString> fileError;
    // Stops the analysis of the latest analyse call; every token handed out
    // before belongs to a superseded one and has been asked to stop.
    std::stop_source latestAnalysis;
    std::vector<InputDevice> devices;
    std::shared_ptr<void> deviceWatch; // while it lives, catalogue changes arrive
    std::optional<std::uint32_t> deviceID;
    ChannelMode channelMode = ChannelMode::stereo;
    bool isListening = false;
    float level = 0;
    std::optional<Result> liveResult;
    QString liveStatus;
    std::optional<QString> inputError;
    std::optional<TempoRange> tempoRange;

    LiveSmoothing smoothing;
    // What fileResult was found in, kept so that a new tempo range refolds
    // it without decoding the file again: the search of a file analysed
    // here, or what the list keeps of a listed file's.
    std::optional<TempoEstimator::Search> fileSearch;
    std::optional<RangedResults> listedResults;
};

} // namespace quintrel
