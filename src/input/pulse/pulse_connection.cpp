// The connection's life: connecting and reconnecting with backoff, the source
// list kept current from the server's events, and the copies other threads
// read.

#include "input/pulse/pulse_connection.hpp"

#include "input/pulse/server_problem.hpp"

#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quintrel::pulse {

namespace {

// Keeps a context on the sound server and mirrors the server's sources and default source for
// other threads. The loop's thread does the work: a ready context subscribes to events and lists
// everything, the first answers together mark the mirror current, and later events refresh it
// entry by entry. A lost context empties the mirror and arms a timer that leads back to a new
// attempt. The context, the timer and the request count belong to the loop's thread or its lock,
// while mutex_ guards the mirror and the watches.
constexpr const char* applicationId = "org.quintrel.Quintrel";

Proplist applicationProperties()
{
    Proplist properties(pa_proplist_new());
    if (!properties)
        throw std::bad_alloc();
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, "Quintrel");
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, applicationId);
    pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, applicationId);
    return properties;
}

Connection& connectionOf(void* self)
{
    return *static_cast<Connection*>(self);
}

} // namespace

Connection::Connection() : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        throw std::bad_alloc();
    pa_threaded_mainloop_set_name(loop_.get(), "quintrel-pulse");
    {
        // The loop has not started yet, so the context and its callbacks are in place before any
        // event is handled.
        const LoopLock lock(loop_.get());
        connect();
    }
    if (pa_threaded_mainloop_start(loop_.get()) < 0) {
        // A throwing constructor gets no destructor call, so the context is released here, while
        // the loop it depends on still exists.
        const LoopLock lock(loop_.get());
        context_.reset();
        throw std::runtime_error("can't start the sound server's event thread");
    }
}

Connection::~Connection()
{
    // Waits for the loop's thread to end, so the loop's lock must not be held here.
    pa_threaded_mainloop_stop(loop_.get());
    // The loop no longer runs: what is left is released on this thread.
    if (retry_)
        pa_threaded_mainloop_get_api(loop_.get())->time_free(retry_);
    // The context uses the loop's API and has to go before loop_ does.
    context_.reset();
}

void Connection::connect()
{
    context_.reset();
    // Starts the count afresh, so the new context's first listing has to complete before the
    // mirror is current again.
    listed_ = false;
    pendingRequests_ = 0;
    const Proplist properties = applicationProperties();
    context_.reset(pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_.get()), "Quintrel",
                                                properties.get()));
    if (!context_) {
        contextLost();
        return;
    }
    pa_context_set_state_callback(context_.get(), onContextState, this);
    pa_context_set_subscribe_callback(context_.get(), onEvent, this);
    // The null server name means the default server; the flag keeps libpulse from starting a
    // daemon itself.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        contextLost();
}

void Connection::scheduleRetry()
{
    // One timer at a time: a loss reported again while one is armed neither adds an attempt nor
    // doubles the delay again.
    if (retry_)
        return;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(std::chrono::microseconds(nextRetry_).count()));
    retry_ = pa_threaded_mainloop_get_api(loop_.get())->time_new(pa_threaded_mainloop_get_api(loop_.get()), &when,
                                                                 onRetry, this);
    // Each failed attempt doubles the next delay up to longestRetry: d, 2d, 4d. A context that
    // becomes ready sets it back to firstRetry.
    nextRetry_ = std::min(nextRetry_ * 2, longestRetry);
}

void Connection::onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
{
    Connection& connection = connectionOf(self);
    api->time_free(event);
    // Cleared before connecting: if the attempt fails at once, scheduleRetry() must find no timer,
    // or it would return and retrying would stop.
    connection.retry_ = nullptr;
    connection.connect();
}

void Connection::onContextState(pa_context*, void* self)
{
    connectionOf(self).contextChanged();
}

void Connection::contextChanged()
{
    // The states on the way to ready match neither branch and need no action.
    const pa_context_state_t state = pa_context_get_state(context_.get());
    if (state == PA_CONTEXT_READY) {
        nextRetry_ = firstRetry;
        listEverything();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        contextLost();
    }
}

void Connection::contextLost()
{
    // The context itself is released by the next attempt, outside its own callback.
    const AudioInputError problem = serverProblem();
    {
        const std::lock_guard lock(mutex_);
        sources_.clear();
        default_.reset();
        // Not current but with a problem still counts as settled, so waitUntilSettled() returns
        // when no server answers.
        state_ = {false, problem};
    }
    settled_.notify_all();
    // Called after mutex_ is released, since notify() takes it again.
    notify();
    scheduleRetry();
}

void Connection::listEverything()
{
    {
        const std::lock_guard lock(mutex_);
        sources_.clear();
    }
    pa_context* context = context_.get();
    // Subscribing before listing means a source that changes while the list is under way raises an
    // event instead of being missed.
    Operation(pa_context_subscribe(
        context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr));
    // One for the server info and one for the whole source list, however many sources it holds.
    pendingRequests_ = 2;
    Operation(pa_context_get_server_info(context, onServerInfo, this));
    Operation(pa_context_get_source_info_list(context, onSourceInfo, this));
}

void Connection::onEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self)
{
    connectionOf(self).eventArrived(type, index);
}

void Connection::eventArrived(pa_subscription_event_type_t type, std::uint32_t index)
{
    // The event value packs what changed and how it changed; the masks separate the two.
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        Operation(pa_context_get_server_info(context_.get(), onServerInfo, this));
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        {
            const std::lock_guard lock(mutex_);
            // The index is enough to remove an entry, so nothing is asked of the server.
            sources_.erase(index);
        }
        notify();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
        // New and changed sources take the same path: the answer overwrites the entry at that
        // index.
        Operation(pa_context_get_source_info_by_index(context_.get(), index, onSourceInfo, this));
    }
}

// Both the first listing and the look-up after an event answer here; a
// request made before the first listing completed counts as part of it.
void Connection::onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* self)
{
    Connection& connection = connectionOf(self);
    if (info)
        connection.sourceListed(*info);
    // Sources come one per call with eol 0, then a last call has no info and eol set, so three
    // sources make four calls and one finished request. A negative eol is an error and also
    // finishes it, so a failed look-up does not hold up the listing.
    if (eol != 0)
        connection.requestDone();
}

void Connection::sourceListed(const pa_source_info& info)
{
    // A sink's monitor plays back what goes out; it is not an input.
    if (info.monitor_of_sink != PA_INVALID_INDEX || !info.name)
        return;
    // The server's structure is valid only during the callback, so everything kept is copied.
    Source source;
    source.description.key = info.name;
    source.description.name = info.description ? info.description : "";
    source.description.channels = info.sample_spec.channels;
    source.format.spec = info.sample_spec;
    source.format.map = info.channel_map;
    const std::lock_guard lock(mutex_);
    sources_[info.index] = std::move(source);
}

void Connection::onServerInfo(pa_context*, const pa_server_info* info, void* self)
{
    Connection& connection = connectionOf(self);
    {
        const std::lock_guard lock(connection.mutex_);
        // A failed request (null info) and an empty name both leave no default.
        if (info && info->default_source_name && *info->default_source_name)
            connection.default_ = info->default_source_name;
        else
            connection.default_.reset();
    }
    connection.requestDone();
}

void Connection::requestDone()
{
    // The two first answers take the count from 2 to 1 to 0, in either order. Once listed, the
    // count is no longer touched.
    if (!listed_ && --pendingRequests_ <= 0) {
        listed_ = true;
        {
            const std::lock_guard lock(mutex_);
            state_ = {true, std::nullopt};
        }
        settled_.notify_all();
    }
    // Answers that arrive before the first listing is complete give no notice, as the list may be
    // partial.
    if (listed_)
        notify();
}

void Connection::notify()
{
    // Watches are collected under mutex_ and called after its release, so a callback may call
    // inputs() or watch(). The strong references keep each watch alive during its call, so a
    // handle dropped meanwhile can still see one last call.
    std::vector<std::shared_ptr<Watch>> live;
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(watches_, [](const std::weak_ptr<Watch>& watch) { return watch.expired(); });
        for (const auto& watch : watches_) {
            if (auto locked = watch.lock())
                live.push_back(std::move(locked));
        }
    }
    for (const auto& watch : live)
        watch->changed();
}

std::vector<DeviceDescription> Connection::inputs() const
{
    const std::lock_guard lock(mutex_);
    std::vector<DeviceDescription> descriptions;
    descriptions.reserve(sources_.size());
    for (const auto& [index, source] : sources_)
        descriptions.push_back(source.description);
    return descriptions;
}

std::optional<std::string> Connection::defaultSource() const
{
    const std::lock_guard lock(mutex_);
    return default_;
}

CatalogueState Connection::state() const
{
    const std::lock_guard lock(mutex_);
    return state_;
}

std::shared_ptr<void> Connection::watch(std::function<void()> changed)
{
    auto watch = std::make_shared<Watch>(Watch{std::move(changed)});
    const std::lock_guard lock(mutex_);
    // Stored weakly: the returned handle is what keeps the watch alive, and notify() clears out
    // expired ones.
    watches_.push_back(watch);
    return watch;
}

void Connection::waitUntilSettled(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting, so a connection already settled returns at once. A
    // timeout returns in the same way, without an error.
    settled_.wait_for(lock, timeout, [this] { return state_.current || state_.problem.has_value(); });
}

pa_context* Connection::readyContext() const
{
    // Call this with the loop's lock held and use the pointer only while holding it, since
    // connect() replaces the context.
    if (!context_ || pa_context_get_state(context_.get()) != PA_CONTEXT_READY)
        return nullptr;
    return context_.get();
}

std::optional<SourceFormat> Connection::formatOf(const std::string& source) const
{
    const std::lock_guard lock(mutex_);
    // Entries are stored by server index, so a name has to be searched for.
    for (const auto& [index, listed] : sources_) {
        if (listed.description.key == source)
            return listed.format;
    }
    return std::nullopt;
}

} // namespace quintrel::pulse
