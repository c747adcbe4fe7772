/*
 * Switches or releases the player's video output through the engine and frees the render context,
 * for pictures that keep both in step.
 */
#include "MpvRenderOutput.h"

#include "core/playback/engine/MpvClientApi.h"
#include "core/playback/engine/MpvEngine.h"

#include <QDebug>

namespace zel {

void switchMpvVideoOutput(const QPointer<MpvEngine> &engine, const char *output)
{
    if (engine)
        engine->switchVideoOutput(output);
}

QCoro::Task<void> awaitMpvVideoOutputReleased(QPointer<MpvEngine> engine)
{
    if (!engine)
        co_return;
    try {
        auto releasing = engine->releaseVideoOutput();
        co_await std::move(releasing);
    } catch (const PlaybackEngineException &failure) {
        // The failure ends here, so the waiting picture still goes on to free its context.
        qWarning().noquote() << "the video output stayed on:" << failure.text();
    }
}

void freeMpvRenderContext(mpv_render_context *&render)
{
    if (!render)
        return;
    const MpvClientApi &api = mpvClientApi();
    api.render_context_set_update_callback(render, nullptr, nullptr);
    api.render_context_free(render);
    // Cleared through the reference, so a second call finds null and returns.
    render = nullptr;
}

}
