#pragma once

#include <QByteArray>

class QWidget;

namespace zel {

class MpvEngine;
class VideoPicture;

// How the picture draws: through libmpv's OpenGL render API into a GL widget, or its
// software render API into an image.
enum class VideoPath { gl, software };

// The path a renderer (OpenGL's GL_RENDERER) is best served by: software for Mesa's
// software rasterisers (llvmpipe, softpipe, swrast) and for none at all (no OpenGL),
// where Qt would put the whole window together through OpenGL for every frame; GL on
// anything else, a graphics processor.
VideoPath videoPathForRenderer(const QByteArray &renderer);

// ZEL_VIDEO_PATH ("gl" or "software") when it names one, else the path of this
// machine's OpenGL renderer (asked once per process).
VideoPath chosenVideoPath();

// A hidden picture of the chosen path on the engine's player, which must have started
// (its handle() answered).
VideoPicture *makeVideoPicture(MpvEngine &engine, QWidget *parent);

}
