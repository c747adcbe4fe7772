#pragma once

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_handle;
struct mpv_render_context;

namespace zel {

class MpvEngine;

// The picture of the libmpv engine: libmpv's OpenGL render API drawing into this
// widget's framebuffer at device pixels. One picture serves the session: its render
// context is made once and kept from film to film, because a GL context and a render
// context made and freed per film leave the GL stack's and libmpv's renderer memory
// behind in the heap each time. While shown, the player's video output is "libmpv";
// hidden, it is "null", so libmpv never waits on a picture nobody draws. libmpv asks
// for a new frame from its own thread; that only queues a check, and a new frame an
// update(). Repaints of the chrome above it reuse the frame already drawn.
//
// Nothing here waits on the player: while it opens a file or adds a subtitle track its
// core can be busy for a long while, and a blocking call would hang the window. So the
// output is switched by requests libmpv answers in its own time, in the order asked.
// Destroyed (its window goes), the picture frees its render context at once.
class MpvVideoView : public QOpenGLWidget {
    Q_OBJECT
public:
    // The engine's player must have started (its handle() answered).
    explicit MpvVideoView(MpvEngine &engine, QWidget *parent = nullptr);
    ~MpvVideoView() override;

    bool hasRenderContext() const { return m_render; }
    // libmpv has something new: a frame to draw, or nothing worth a repaint.
    void onRenderUpdate();

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Frees the render context now, with its GL context current.
    void freeAtOnce();
    void freeRenderContext();
    // The player's video output: into this picture or nowhere.
    void setOutput(bool shown);

    QPointer<MpvEngine> m_engine;
    mpv_handle *m_mpv;
    mpv_render_context *m_render = nullptr;
    // The framebuffer size of the frame drawn last; a frame is waiting to be drawn.
    QSize m_renderedSize;
    bool m_frameDue = false;
    bool m_swapDue = false;
    bool m_output = false;
};

}
