/*
 * Insets the glass slider at both ends and registers its focus frame.
 */
#include "AppSlider.h"

namespace zel {

AppSlider::AppSlider(Thumbs thumbs, QWidget *parent) : GlassSlider(thumbs, parent)
{
    setContentsMargins(AppSliderTokens::thumbInset, 0, AppSliderTokens::thumbInset, 0);
    FocusFrameOverlay::track(this, AppSliderTokens::frameRadius);
}

}
