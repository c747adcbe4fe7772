#pragma once

#include <QOpenGLWidget>

struct mpv_handle;
struct mpv_render_context;

namespace zel {

// The picture of the libmpv engine: libmpv's OpenGL render API drawing into this
// widget's framebuffer at device pixels. Creating the render context switches the
// player's video output from "null" to "libmpv"; going away switches it back and frees
// the context with the GL context current, while the player's handle still lives.
// libmpv asks for a new frame from its own thread; that only queues an update().
class MpvVideoView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MpvVideoView(mpv_handle *mpv, QWidget *parent = nullptr);
    ~MpvVideoView() override;

    bool hasRenderContext() const { return m_render; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void freeRenderContext();

    mpv_handle *m_mpv;
    mpv_render_context *m_render = nullptr;
};

}
