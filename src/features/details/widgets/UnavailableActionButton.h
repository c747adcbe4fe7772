#pragma once

#include "core/widgets/buttons/AppIconButton.h"

namespace zel {

struct UnavailableActionButtonTokens {
    // Dimmed, yet still an icon that stands out 3:1 from the surfaces of both themes.
    static constexpr qreal iconAlpha = 0.5;
};

// A control whose action cannot run here or now: its icon dimmed to the label colour,
// still a stop for the keyboard, named with the reason, and a press says the reason
// instead of doing nothing.
class UnavailableActionButton : public AppIconButton {
    Q_OBJECT
public:
    UnavailableActionButton(GlassGlyph glyph, const QString &label, const QString &reason, QWidget *parent = nullptr);
};

// The download control of a build without downloads: downloads are coming.
class DisabledDownloadButton : public UnavailableActionButton {
    Q_OBJECT
public:
    explicit DisabledDownloadButton(QWidget *parent = nullptr);
};

// An action that needs the service while it is out of reach, named "<label>, unavailable
// offline".
class OfflineUnavailableButton : public UnavailableActionButton {
    Q_OBJECT
public:
    OfflineUnavailableButton(GlassGlyph glyph, const QString &label, QWidget *parent = nullptr);
};

// The download control of a row that cannot download now: in a build without downloads,
// or while the service is out of reach (named "<label>, unavailable offline"); nullptr
// when the row can download.
UnavailableActionButton *unavailableDownloadButton(bool downloadsUnavailable, const QString &label, QWidget *parent);

}
