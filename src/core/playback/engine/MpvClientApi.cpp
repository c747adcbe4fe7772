/*
 * Loads libmpv at run time and fills a table of its functions, which callers share through
 * mpvClientApi(). The table is handed out only when every function resolved and the version check
 * passed, so callers need not test single pointers for null.
 */
#include "MpvClientApi.h"

#include "PlaybackEngine.h"

#include <QLibrary>
#include <QMutex>
#include <optional>

namespace zel {
namespace {

MpvClientApi openMpvClientApi()
{
    // The upper 16 bits of the version are the major number, which QLibrary uses to pick the
    // library file. Its destructor does not unload the library, so the resolved pointers outlive
    // this local.
    QLibrary library(QStringLiteral("mpv"), MPV_CLIENT_API_VERSION >> 16);
    if (!library.load())
        throw PlaybackEngineException(QStringLiteral("libmpv could not be loaded: %1").arg(library.errorString()));

    MpvClientApi api{};
    // The pointer type comes from the member passed in, so the name beside it must be that same
    // function's: the cast would hide a mismatch.
    auto bind = [&library](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function)
            throw PlaybackEngineException(QStringLiteral("libmpv lacks %1").arg(QLatin1StringView(name)));
    };
    bind(api.client_api_version, "mpv_client_api_version");
    bind(api.error_string, "mpv_error_string");
    bind(api.free, "mpv_free");
    bind(api.create, "mpv_create");
    bind(api.initialize, "mpv_initialize");
    bind(api.terminate_destroy, "mpv_terminate_destroy");
    bind(api.set_option_string, "mpv_set_option_string");
    bind(api.command_async, "mpv_command_async");
    bind(api.set_property_async, "mpv_set_property_async");
    bind(api.get_property_string, "mpv_get_property_string");
    bind(api.observe_property, "mpv_observe_property");
    bind(api.request_log_messages, "mpv_request_log_messages");
    bind(api.wait_event, "mpv_wait_event");
    bind(api.set_wakeup_callback, "mpv_set_wakeup_callback");
    bind(api.set_property_string, "mpv_set_property_string");
    bind(api.create_client, "mpv_create_client");
    bind(api.destroy, "mpv_destroy");
    bind(api.render_context_create, "mpv_render_context_create");
    bind(api.render_context_set_update_callback, "mpv_render_context_set_update_callback");
    bind(api.render_context_update, "mpv_render_context_update");
    bind(api.render_context_render, "mpv_render_context_render");
    bind(api.render_context_report_swap, "mpv_render_context_report_swap");
    bind(api.render_context_free, "mpv_render_context_free");
    // Same major version, and at least the minor version the engine was written for.
    const unsigned long version = api.client_api_version();
    // With headers at 2.3 (0x20003), a library at 2.1 (0x20001) fails the second test, 2.5 passes,
    // and 3.0 fails the first.
    if (version >> 16 != MPV_CLIENT_API_VERSION >> 16 || version < MPV_CLIENT_API_VERSION)
        throw PlaybackEngineException(QStringLiteral("libmpv client API %1.%2 is too old")
                                          .arg(version >> 16)
                                          .arg(version & 0xffff));
    // The library stays loaded for the life of the process: engines and video surfaces
    // hold its handles until the end.
    return api;
}

}

const MpvClientApi &mpvClientApi()
{
    // Opened once; a failure is remembered as its message, so every engine reports it.
    static QMutex guard;
    static std::optional<MpvClientApi> api;
    static QString failure;
    // Held while the library opens, so a second thread waits for the first attempt and shares its
    // result.
    QMutexLocker lock(&guard);
    // A recorded failure rules out another attempt until the process restarts.
    if (!api && failure.isEmpty()) {
        try {
            api = openMpvClientApi();
        } catch (const PlaybackEngineException &error) {
            failure = error.text();
        }
    }
    if (!api)
        throw PlaybackEngineException(failure);
    // The reference stays valid after the lock is released, as the table is not assigned again
    // once set.
    return *api;
}

}
