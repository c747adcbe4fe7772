#pragma once

#include "features/releases/data/AppRelease.h"

#include <QWidget>
#include <functional>

namespace zel {

class AppButton;

struct ReleaseFileCardTokens {
    static constexpr int padding = 14;
    static constexpr qreal radius = 16;
    static constexpr qreal iconSize = 28;
    static constexpr qreal iconAlpha = 0.8;
    static constexpr int iconGap = 12;
    static constexpr qreal nameSize = 16;
    static constexpr int nameGap = 2;
    static constexpr qreal lineSize = 13;
    static constexpr qreal mutedAlpha = 0.6;
    static constexpr int metaGap = 8;
    static constexpr qreal hashSize = 11;
    static constexpr int buttonsGap = 12;
    static constexpr int buttonSpacing = 8;
    static constexpr qreal buttonMinWidth = 120;
};

// One installer: its platform, variant and version, "This device" when it is for this
// device, size and date, its SHA-256, and Download and Share.
class ReleaseFileCard : public QWidget {
    Q_OBJECT
public:
    ReleaseFileCard(const AppReleaseFile &file, bool thisDevice, std::function<void()> onDownload,
                    std::function<void()> onShare, QWidget *parent = nullptr);

    AppButton *downloadButton() const { return m_download; }
    AppButton *shareButton() const { return m_share; }

    // "1.2 MB • Mar 3, 2026": the size always, the date when known.
    static QString metaLine(const AppReleaseFile &file);

private:
    AppButton *m_download = nullptr;
    AppButton *m_share = nullptr;
};

}
