#pragma once
// One connection to the sound server, on a libpulse threaded main loop of its
// own: it keeps the list of sources and the default current through the
// server's change events, and connects again, after a short and growing
// pause, whenever the server goes away or is not there yet.

#include "input/audio_backend.hpp"
#include "input/pulse/pulse_objects.hpp"

#include <pulse/channelmap.h>
#include <pulse/sample.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quintrel::pulse {

// A source as capture needs it.
struct SourceFormat {
    pa_sample_spec spec{};
    pa_channel_map map{};
};

class Connection {
public:
    // Starts the loop and the first connection; returns at once.
    Connection();
    // Stops the loop: no callback of the connection runs afterwards.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Any thread but the loop's.
    std::vector<DeviceDescription> inputs() const;
    std::optional<std::string> defaultSource() const;
    CatalogueState state() const;
    std::shared_ptr<void> watch(std::function<void()> changed);
    void waitUntilSettled(std::chrono::milliseconds timeout) const;

    pa_threaded_mainloop* loop() const { return loop_.get(); }
    // With the loop's lock held: the context while it is ready (else none),
    // and how a listed source is captured.
    pa_context* readyContext() const;
    std::optional<SourceFormat> formatOf(const std::string& source) const;

    // The backoff between attempts to connect.
    static constexpr std::chrono::milliseconds firstRetry{100};
    static constexpr std::chrono::milliseconds longestRetry{2000};

private:
    struct Source {
        DeviceDescription description;
        SourceFormat format;
    };
    struct Watch {
        std::function<void()> changed;
    };

    // On the loop's thread.
    void connect();
    void scheduleRetry();
    void contextChanged();
    void contextLost();
    void listEverything();
    void eventArrived(pa_subscription_event_type_t type, std::uint32_t index);
    void sourceListed(const pa_source_info& info);
    void requestDone();
    void notify();

    static void onContextState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);
    static void onSourceInfo(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void onServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    ThreadedMainloop loop_;
    Context context_;             // the loop's thread, or under its lock
    pa_time_event* retry_ = nullptr;
    std::chrono::milliseconds nextRetry_ = firstRetry;
    int pendingRequests_ = 0;     // the first listing's replies still due
    bool listed_ = false;         // the first listing of this connection is complete

    // What other threads read.
    mutable std::mutex mutex_;
    mutable std::condition_variable settled_;
    std::map<std::uint32_t, Source> sources_; // by server index: the server's order
    std::optional<std::string> default_;
    CatalogueState state_{false, std::nullopt};
    std::vector<std::weak_ptr<Watch>> watches_;
};

} // namespace quintrel::pulse
