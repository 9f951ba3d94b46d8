/*
 * Asks the PulseAudio server for its information over a connection made for that one question and
 * torn down before returning. Both public functions go through the same helper, which drives a
 * private main loop on the calling thread, first until the context is ready and then until the
 * reply callback has run. One deadline covers both phases, and no state is kept between calls.
 */
#include "input/qt/pulse_server.hpp"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <memory>

namespace quintrel::pulse {

namespace {

struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextRelease {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationRelease {
    void operator()(pa_operation* operation) const
    {
        // A pending reply must not reach a callback whose data is gone.
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
};
using Mainloop = std::unique_ptr<pa_mainloop, MainloopFree>;
using Context = std::unique_ptr<pa_context, ContextRelease>;
using Operation = std::unique_ptr<pa_operation, OperationRelease>;

// Runs the loop one round, waiting no later than `deadline`; false once the
// deadline has passed or the loop fails.
bool iterateUntil(pa_mainloop* loop, std::chrono::steady_clock::time_point deadline)
{
    // Recomputed each round, so many small wakeups can't stretch the total wait.
    // pa_mainloop_prepare takes microseconds as an int: 250 ms left becomes 250000.
    const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0)
        return false;
    return pa_mainloop_prepare(loop, static_cast<int>(remaining.count())) >= 0 &&
           pa_mainloop_poll(loop) >= 0 && pa_mainloop_dispatch(loop) >= 0;
}

struct ServerInfoReply {
    bool answered = false;
    std::optional<std::string> defaultSource;
};

void receiveServerInfo(pa_context*, const pa_server_info* info, void* userdata)
{
    auto& reply = *static_cast<ServerInfoReply*>(userdata);
    // Set even when info is null, so a reply without data still ends the wait.
    reply.answered = true;
    if (info && info->default_source_name && *info->default_source_name)
        reply.defaultSource = info->default_source_name;
}

// The server's answer to a request for its information, or none when it
// does not answer within `timeout`.
std::optional<ServerInfoReply> serverInfo(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    // Locals are destroyed in reverse: the context goes before the loop whose API it uses.
    Mainloop loop(pa_mainloop_new());
    if (!loop)
        return std::nullopt;
    Context context(pa_context_new(pa_mainloop_get_api(loop.get()), "Quintrel"));
    if (!context)
        return std::nullopt;
    // PA_CONTEXT_NOAUTOSPAWN keeps the question from starting a server that isn't running.
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;

    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state) || !iterateUntil(loop.get(), deadline))
            return std::nullopt;
    }

    // Declared before the operation, so a pending request is cancelled while the reply it points
    // to still exists.
    ServerInfoReply reply;
    Operation operation(pa_context_get_server_info(context.get(), receiveServerInfo, &reply));
    if (!operation)
        return std::nullopt;
    while (!reply.answered) {
        if (pa_operation_get_state(operation.get()) != PA_OPERATION_RUNNING ||
            !iterateUntil(loop.get(), deadline))
            return std::nullopt;
    }
    return reply;
}

} // namespace

std::optional<std::string> defaultSourceName(std::chrono::milliseconds timeout)
{
    const auto reply = serverInfo(timeout);
    // None also when the server answered but named no default source.
    return reply ? reply->defaultSource : std::nullopt;
}

bool serverAnswers(std::chrono::milliseconds timeout)
{
    return serverInfo(timeout).has_value();
}

} // namespace quintrel::pulse
