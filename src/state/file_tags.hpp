#pragma once
// The store's view of the analysed file's tags. Internal to src/state.

#include "state/tempo_store.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quintrel {

struct TempoStore::FileTags {
    StorePlatform::TagReader read;
    StorePlatform::TagWriter write;

    // The file of the latest analyse(), and a count of them: a read or a
    // write that finishes after another file was opened is not shown.
    std::filesystem::path file;
    std::uint64_t generation = 0;

    std::optional<double> tempo;
    // The file's tags are still being read; a write started meanwhile knows
    // better than the read, whenever that ends.
    bool reading = false;
    bool writing = false;
    std::optional<QString> message;
    std::optional<QString> error;
};

} // namespace quintrel
