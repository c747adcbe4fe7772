#pragma once

#include "GlassButtonBase.h"

namespace zel {

struct GlassSwitchTokens {
    static constexpr int width = 58;
    static constexpr int height = 26;
    static constexpr qreal thumbInset = 2;
    static constexpr qreal offTrackAlpha = 0.5;
    // A green deep enough for the white thumb to stand out from it (4.4:1), and the track
    // from both pages: the system greens are too light for a white thumb.
    static constexpr QRgb onTrack = 0xFF248A3D;
    static constexpr qreal focusAlpha = 0.85;
    static constexpr qreal focusWidth = 2;
};

// An on/off switch: a capsule track, green when on, with a white thumb.
class GlassSwitch : public GlassButtonBase {
    Q_OBJECT
public:
    explicit GlassSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {GlassSwitchTokens::width, GlassSwitchTokens::height}; }
    QAccessible::Role semanticsRole() const override { return QAccessible::CheckBox; }
    QAccessible::State semanticsState() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}
