#pragma once
// The store's real platform, apart from src/state so that the state links
// no audio or platform layer: the settings file, an AudioInput on the
// installed backend, the device catalogue, the system clock.

#include "state/tempo_store.hpp"

#include <memory>

class QSettings;

namespace quintrel {

// The user's settings file, QSettings("Quintrel", "Quintrel"), which the
// window's own settings share with the store.
std::shared_ptr<QSettings> systemSettings();

// The settings given, an AudioInput on the installed backend
// driven by the Qt event loop, InputDevice::all() and defaultID(), access
// granted (Linux asks nothing), the system clock, and the real file analysis
// and tags. Call on the main thread, with the QCoreApplication made.
StorePlatform systemStorePlatform(std::shared_ptr<QSettings> settings = systemSettings());

} // namespace quintrel
