#include "AppSlider.h"

#include "core/focus/FocusFrameOverlay.h"

namespace zel {

AppSlider::AppSlider(Thumbs thumbs, QWidget *parent) : GlassSlider(thumbs, parent)
{
    FocusFrameOverlay::track(this, AppSliderTokens::frameRadius);
}

}
