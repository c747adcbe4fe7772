#pragma once

#include "PictureBuffer.h"
#include "VideoPicture.h"

#include <QCoroTask>
#include <QPointer>

struct mpv_handle;
struct mpv_render_context;

namespace zel {

class MpvEngine;

// The picture on a software OpenGL renderer, or without OpenGL: libmpv's software
// render API draws each frame into a buffer kept from frame to frame, at the widget's
// size in device pixels, and the widget paints it as a plain image. A GL widget would
// make Qt put the whole window together through OpenGL for every frame, which on a
// renderer without a graphics processor costs more than the film itself.
//
// Frames come on libmpv's own time: its update callback queues a check, and a new frame
// only marks the widget for a repaint; the paint draws it. Repaints of the chrome above
// reuse the frame already drawn. While the picture shows, the player's video output is
// "libmpv"; hidden, it is "null", and nothing is drawn. Its render context is made on
// the first show and kept from film to film; libmpv has one per player, so a picture
// shown while another retires starts once that one has gone.
class SoftwareVideoPicture final : public VideoPicture {
    Q_OBJECT
public:
    // The engine's player must have started (its handle() answered).
    explicit SoftwareVideoPicture(MpvEngine &engine, QWidget *parent = nullptr);
    ~SoftwareVideoPicture() override;

    bool hasRenderContext() const override { return m_render; }
    void retire() override;
    QImage grabFrame() override;
    // libmpv has something new: a frame to draw, or nothing worth a repaint.
    void onRenderUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startDrawing();
    void createRenderContext();
    QCoro::Task<void> freeOnceReleased();
    // Draws the current frame into the buffer at the widget's device size.
    void drawFrame(QSize deviceSize);

    // The picture that is giving its render context back.
    static QPointer<SoftwareVideoPicture> s_retiring;

    QPointer<MpvEngine> m_engine;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    PictureBuffer m_buffer;
    bool m_frameDue = false;
    bool m_renderRefused = false;
};

}
