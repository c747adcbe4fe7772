#pragma once

#include <QCoroTask>
#include <QPointer>

struct mpv_render_context;

namespace zel {

class MpvEngine;

// What both kinds of picture do with libmpv's player around their render context.

// Switches the player's video output ("libmpv" while a picture shows, else "null")
// without waiting (MpvEngine::switchVideoOutput); nothing once the engine is gone.
void switchMpvVideoOutput(const QPointer<MpvEngine> &engine, const char *output);

// Completes once libmpv has let go of the video output, without blocking while the
// player is busy; a refusal only warns (libmpv then turns the output off itself when
// the render context goes).
QCoro::Task<void> awaitMpvVideoOutputReleased(QPointer<MpvEngine> engine);

// Frees the render context, its update callback first; leaves it null. A no-op on null.
void freeMpvRenderContext(mpv_render_context *&render);

}
