#pragma once

#include "VideoPicture.h"

#include <QPointer>

namespace zel {

class MpvEngine;
class MpvVideoView;

// The picture on a hardware OpenGL renderer: libmpv's OpenGL render API drawing into a
// GL widget that fills this one.
class GlVideoPicture final : public VideoPicture {
    Q_OBJECT
public:
    // The engine's player must have started (its handle() answered).
    explicit GlVideoPicture(MpvEngine &engine, QWidget *parent = nullptr);

    bool hasRenderContext() const override;
    void retire() override;
    QImage grabFrame() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Leaves for the window when it retires, keeping its GL context there.
    QPointer<MpvVideoView> m_view;
};

}
