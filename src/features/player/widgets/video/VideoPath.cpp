/*
 * Chooses how video is drawn and builds the matching picture. The environment variable is read on
 * each call and wins when it names a path. Otherwise a short-lived OpenGL context gives the
 * renderer's name, which is matched to a path and kept for later calls.
 */
#include "VideoPath.h"

#include "GlVideoPicture.h"
#include "SoftwareVideoPicture.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <optional>

namespace zel {
namespace {

// The renderer's path, once asked: a context made only to read its name costs a few
// milliseconds on a software renderer.
std::optional<VideoPath> g_rendererVideoPath;

// GL_RENDERER of a context like the ones Qt gives GL widgets; empty without OpenGL.
QByteArray openGlRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A failure here also gives an empty name, which leads to the software path.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current, since the string belongs to OpenGL.
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

}

VideoPath videoPathForRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.trimmed().toLower();
    if (name.isEmpty())
        return VideoPath::software;
    // Matched anywhere in the lowercased name, so "llvmpipe (LLVM, 256 bits)" gives software.
    for (const char *software : {"llvmpipe", "softpipe", "swrast"}) {
        if (name.contains(software))
            return VideoPath::software;
    }
    return VideoPath::gl;
}

VideoPath chosenVideoPath()
{
    const QByteArray forced = qgetenv("ZEL_VIDEO_PATH");
    if (forced == "gl")
        return VideoPath::gl;
    if (forced == "software")
        return VideoPath::software;
    // Another value only warns, again on each call, and falls through to the renderer's path.
    if (!forced.isEmpty())
        qWarning().noquote() << "ZEL_VIDEO_PATH is neither \"gl\" nor \"software\"; the picture follows the renderer";
    if (!g_rendererVideoPath)
        g_rendererVideoPath = videoPathForRenderer(openGlRendererName());
    return *g_rendererVideoPath;
}

VideoPicture *makeVideoPicture(MpvEngine &engine, QWidget *parent)
{
    if (chosenVideoPath() == VideoPath::gl)
        return new GlVideoPicture(engine, parent);
    return new SoftwareVideoPicture(engine, parent);
}

}
