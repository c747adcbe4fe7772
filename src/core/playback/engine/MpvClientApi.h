#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

namespace zel {

// The libmpv client functions the engine calls. libmpv is opened on first use rather
// than linked: it pulls in a couple of hundred libraries, and loading them at program
// start would hold back the first frame until playback is wanted.
struct MpvClientApi {
    decltype(&::mpv_client_api_version) client_api_version;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_free) free;
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_command_async) command_async;
    decltype(&::mpv_set_property_async) set_property_async;
    decltype(&::mpv_get_property_string) get_property_string;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_request_log_messages) request_log_messages;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_set_property_string) set_property_string;
    // Second clients on the engine's player (the subtitle line's observer).
    decltype(&::mpv_create_client) create_client;
    decltype(&::mpv_destroy) destroy;
    // The render API, for the video surface.
    decltype(&::mpv_render_context_create) render_context_create;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&::mpv_render_context_update) render_context_update;
    decltype(&::mpv_render_context_render) render_context_render;
    decltype(&::mpv_render_context_report_swap) render_context_report_swap;
    decltype(&::mpv_render_context_free) render_context_free;
};

// Opens libmpv once and answers its functions; throws PlaybackEngineException when the
// library is missing, lacks a function, or speaks an older client API.
const MpvClientApi &mpvClientApi();

}
