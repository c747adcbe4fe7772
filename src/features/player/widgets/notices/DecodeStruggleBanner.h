#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

namespace zel {

class AppButton;

// Over the picture when this device cannot decode the video smoothly: the message and
// a dismiss button, then, when there is something to offer, "Try a lower quality" and
// "Open in another player" (busy while the hand-off runs, one at a time).
class DecodeStruggleBanner : public QWidget {
    Q_OBJECT
public:
    // Either action may be absent; with neither, no button row.
    DecodeStruggleBanner(std::function<void()> onLowerQuality, std::function<QCoro::Task<void>()> externalAction,
                         std::function<void()> onDismiss, QWidget *parent = nullptr);

    AppButton *lowerQualityButton() const { return m_lower; }
    AppButton *externalButton() const { return m_external; }

private:
    AppButton *m_lower = nullptr;
    AppButton *m_external = nullptr;
};

}
