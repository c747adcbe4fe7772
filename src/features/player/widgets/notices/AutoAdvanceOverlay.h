#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class AppButton;
class GlassLabel;

struct AutoAdvanceOverlayTokens {
    static constexpr int endInset = 20;
    static constexpr int bottomInset = 110;
    static constexpr int padding = 16;
    static constexpr qreal radius = 16;
    static constexpr int maxWidth = 260;
    static constexpr qreal headingAlpha = 0.7;
    static constexpr int buttonMinWidth = 120;
};

// The countdown card near the end of an episode: "Next episode in 7s", the next
// episode's label, Cancel and Play Now.
class AutoAdvanceOverlay : public QWidget {
    Q_OBJECT
public:
    AutoAdvanceOverlay(std::function<void()> onCancel, std::function<void()> onPlayNow, QWidget *parent = nullptr);

    void setCountdown(int secondsLeft, const QString &nextLabel);
    AppButton *cancelButton() const { return m_cancel; }
    AppButton *playNowButton() const { return m_playNow; }

private:
    GlassLabel *m_heading = nullptr;
    GlassLabel *m_label = nullptr;
    AppButton *m_cancel = nullptr;
    AppButton *m_playNow = nullptr;
};

}
