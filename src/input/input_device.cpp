// The device catalogue through the installed backend.

#include "input/input_device.hpp"

#include <map>
#include <mutex>
#include <utility>

namespace quintrel {

namespace {

// Answers the static InputDevice calls from one process-wide catalogue, which holds the installed
// backend and maps its string keys to numeric ids and back. A listing asks the backend first and
// gives each key it passes on an id, so keyOf() resolves an id only after all() or defaultID() has
// handed it out. One mutex guards the backend pointer and both maps, and it is not held while the
// backend is queried. Without a backend the answers are empty.
constexpr const char* unnamedInput = "Audio input";

// The installed backend and the ids handed out for its keys. An id is made
// once per key and kept for the whole run, so a device that leaves and comes
// back is still the device the user chose.
class Catalogue {
public:
    static Catalogue& shared()
    {
        static Catalogue catalogue;
        return catalogue;
    }

    void install(std::shared_ptr<AudioBackend> backend)
    {
        const std::lock_guard lock(mutex_);
        backend_ = std::move(backend);
    }

    std::shared_ptr<AudioBackend> backend() const
    {
        // The caller gets its own reference, so a backend replaced by another thread stays alive
        // until the call on it returns.
        const std::lock_guard lock(mutex_);
        return backend_;
    }

    std::uint32_t idOf(const std::string& key)
    {
        const std::lock_guard lock(mutex_);
        // Inserts only a new key: the first key gets 1, the second 2, and asking for the first
        // again returns 1 without using up a number.
        const auto [entry, added] = ids_.try_emplace(key, nextId_);
        if (added) {
            keys_.emplace(nextId_, key);
            ++nextId_;
        }
        return entry->second;
    }

    std::optional<std::string> keyOf(std::uint32_t id) const
    {
        const std::lock_guard lock(mutex_);
        if (const auto entry = keys_.find(id); entry != keys_.end())
            return entry->second;
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<AudioBackend> backend_;
    // The two maps mirror each other and entries are never removed, so an id is not reused for
    // another key.
    std::map<std::string, std::uint32_t> ids_;
    std::map<std::uint32_t, std::string> keys_;
    std::uint32_t nextId_ = 1; // 0 never names a device
};

} // namespace

std::vector<InputDevice> InputDevice::all()
{
    const auto backend = Catalogue::shared().backend();
    if (!backend)
        return {};
    std::vector<InputDevice> devices;
    for (const DeviceDescription& input : backend->inputs()) {
        if (input.channels <= 0)
            continue; // an output-only device
        devices.push_back({Catalogue::shared().idOf(input.key),
                           input.name.empty() ? unnamedInput : input.name, input.channels});
    }
    return devices;
}

std::optional<std::uint32_t> InputDevice::defaultID()
{
    const auto backend = Catalogue::shared().backend();
    if (!backend)
        return std::nullopt;
    const auto key = backend->defaultInputKey();
    if (!key)
        return std::nullopt;
    return Catalogue::shared().idOf(*key);
}

void InputDevice::installBackend(std::shared_ptr<AudioBackend> backend)
{
    Catalogue::shared().install(std::move(backend));
}

std::shared_ptr<AudioBackend> InputDevice::backend()
{
    return Catalogue::shared().backend();
}

std::optional<std::string> InputDevice::keyOf(std::uint32_t id)
{
    return Catalogue::shared().keyOf(id);
}

std::optional<AudioInputError> InputDevice::unavailableReason()
{
    const auto backend = Catalogue::shared().backend();
    return backend ? backend->catalogueState().problem : std::nullopt;
}

std::shared_ptr<void> InputDevice::watch(std::function<void()> changed)
{
    const auto backend = Catalogue::shared().backend();
    // The watch belongs to the backend installed now; installing another one later does not carry
    // it over.
    return backend ? backend->watch(std::move(changed)) : nullptr;
}

} // namespace quintrel
