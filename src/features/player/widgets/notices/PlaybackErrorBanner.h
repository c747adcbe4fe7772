#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace zel {

class AppButton;
class GlassLabel;

struct PlaybackNoticeTokens {
    static constexpr QMargins padding{16, 12, 12, 12};
    static constexpr qreal radius = 16;
    static constexpr qreal iconSize = 20;
    static constexpr qreal inkAlpha = 0.7;
    static constexpr int gap = 12;
    static constexpr int inset = 16;
    static constexpr int retryMinWidth = 96;
    static constexpr int actionMinWidth = 120;
    static constexpr int wideActionMinWidth = 160;
    static constexpr int actionGap = 8;
    static constexpr qreal messageSize = 15;
};

// The player's held error over the picture or under the audio bar: the message, "Retry
// playback" (busy while the retry runs) and a dismiss button; with an external player
// for a file this player cannot play, "Open in VLC" beside Retry on a row of their own.
// A new error (another occurrence) ends the busy look, so a fresh error never shows a
// busy Retry.
class PlaybackErrorBanner : public QWidget {
    Q_OBJECT
public:
    PlaybackErrorBanner(std::function<QCoro::Task<void>()> onRetry, std::function<void()> onDismiss,
                        QWidget *parent = nullptr);

    void setError(const QString &message, int occurrence);
    // Offers "Open in VLC" running the hand-off (busy while it runs); none removes it.
    void setExternalAction(std::function<QCoro::Task<void>()> action);
    AppButton *externalButton() const { return m_external; }
    int occurrence() const { return m_occurrence; }
    AppButton *retryButton() const { return m_retry; }
    bool isRetrying() const { return m_retrying; }

private:
    void retry();

    std::function<QCoro::Task<void>()> m_onRetry;
    GlassLabel *m_message = nullptr;
    AppButton *m_retry = nullptr;
    AppButton *m_external = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    QHBoxLayout *m_actionRow = nullptr;
    std::function<QCoro::Task<void>()> m_externalAction;
    int m_occurrence = -1;
    bool m_retrying = false;
};

}
