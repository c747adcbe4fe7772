#pragma once

#include "core/focus/FocusFrameOverlay.h"
#include "platform/glass/controls/GlassSlider.h"

namespace zel {

struct AppSliderTokens {
    static constexpr qreal frameRadius = GlassSliderTokens::height / 2.0;
    // Where the sheet's edge leaves no room outside, the frame is drawn over the slider's
    // own edge: the thumbs stop this far inside it, so the frame never crosses one.
    static constexpr int thumbInset = FocusFrameTokens::outset + int(FocusFrameTokens::borderWidth);
};

// A slider as the application's kit shows it: a glass slider that draws the focus frame
// around itself while it has the keyboard's focus.
class AppSlider : public GlassSlider {
    Q_OBJECT
public:
    explicit AppSlider(QWidget *parent = nullptr) : AppSlider(Thumbs::one, parent) {}
    explicit AppSlider(Thumbs thumbs, QWidget *parent = nullptr);
};

}
