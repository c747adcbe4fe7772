#pragma once

#include "core/widgets/buttons/AppIconButton.h"

namespace zel {

struct DisabledDownloadButtonTokens {
    // Dimmed, yet still an icon that stands out 3:1 from the surfaces of both themes.
    static constexpr qreal iconAlpha = 0.5;
};

// The download control of a build without downloads: the download icon dimmed to the
// label colour, still a stop for the keyboard, and a press says that downloads are
// coming instead of doing nothing.
class DisabledDownloadButton : public AppIconButton {
    Q_OBJECT
public:
    explicit DisabledDownloadButton(QWidget *parent = nullptr);
};

}
