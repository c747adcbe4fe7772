#pragma once

#include "core/widgets/buttons/AppIconButton.h"

namespace zel {

struct DisabledDownloadButtonTokens {
    static constexpr qreal iconAlpha = 0.4;
};

// The download control of a build without downloads: the download icon dimmed to the
// label colour, still a stop for the keyboard, and a press says that downloads are
// coming instead of doing nothing.
class DisabledDownloadButton : public AppIconButton {
    Q_OBJECT
public:
    explicit DisabledDownloadButton(QWidget *parent = nullptr);

protected:
    void scopeChanged() override;
};

}
