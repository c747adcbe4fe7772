#pragma once

#include <QCoroTask>
#include <QOpenGLWidget>
#include <QPointer>
#include <chrono>

struct mpv_handle;
struct mpv_render_context;

namespace zel {

class MpvEngine;

// The picture of the libmpv engine: libmpv's OpenGL render API drawing into this
// widget's framebuffer at device pixels. One picture serves a player's whole session:
// its render context is made once, on the first show, and kept from film to film, since
// a context made and freed per film leaves libmpv's renderer, the GL stack's compiled
// shaders and framebuffers behind in the heap each time. While the picture shows, the
// player's video output is "libmpv"; hidden, it is "null", so libmpv never waits on a
// picture nobody draws. libmpv asks for a new frame from its own thread; that only
// queues a check, and a new frame an update(). Repaints of the chrome above it reuse the
// frame already drawn. It stays with its parent, shown and hidden in place: moved to
// another parent once shown, it would no longer be put together into the window.
//
// Nothing here waits on the player: while it opens a file or adds a subtitle track its
// core can be busy for a long while, and a blocking call would hang the window. So the
// picture leaves by retire(): it hides, asks the engine to switch the output back to
// "null", and frees its render context (with its GL context current) only once libmpv
// has let go of the output; a new picture on the same player creates its render context
// after that. Destroyed any other way (its window goes), it frees the context at once.
class MpvVideoView : public QOpenGLWidget {
    Q_OBJECT
public:
    // The engine's player must have started (its handle() answered).
    explicit MpvVideoView(MpvEngine &engine, QWidget *parent = nullptr);
    ~MpvVideoView() override;

    bool hasRenderContext() const { return m_render; }
    // libmpv has something new: a frame to draw, or nothing worth a repaint.
    void onRenderUpdate();
    // Its owner goes while the window stays: the picture moves to the window (keeping its
    // GL context), hides, and deletes itself once its render context is freed.
    void retire();
    // Waits, at most the limit, for a retiring picture to free its render context: at the
    // end, while the engine still lives.
    static void finishRetiring(std::chrono::milliseconds limit);

signals:
    // A frame libmpv drew reached the window.
    void frameShown();

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createRenderContext();
    QCoro::Task<void> freeOnceReleased();
    // Frees the render context now, with its GL context current.
    void freeAtOnce();
    void freeRenderContext();
    // Sent without waiting; libmpv takes the switches in the order they were sent.
    void switchOutput(const char *output);

    // The picture that is giving its render context back; libmpv has one per player.
    static QPointer<MpvVideoView> s_retiring;

    QPointer<MpvEngine> m_engine;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    // The framebuffer size of the frame drawn last; a frame is waiting to be drawn.
    QSize m_renderedSize;
    bool m_frameDue = false;
    bool m_swapDue = false;
};

}
