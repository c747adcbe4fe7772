#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class QWidget;

namespace zel {

class ClockTimer;

struct GlassTooltipTokens {
    static constexpr std::chrono::milliseconds defaultWait{500};
    static constexpr int gap = 8;
    static constexpr int paddingHorizontal = 10;
    static constexpr int paddingVertical = 6;
    static constexpr qreal textSize = 12;
    static constexpr qreal radius = 8;
};

// A glass tooltip for a control: shown below it once the pointer has rested on it for
// the wait duration, hidden when the pointer leaves or presses.
class GlassTooltip : public QObject {
    Q_OBJECT
public:
    // Attaches (or updates) the tooltip of the widget.
    static GlassTooltip *attach(QWidget *target, const QString &text,
                                std::chrono::milliseconds wait = GlassTooltipTokens::defaultWait);
    static GlassTooltip *of(const QWidget *target);

    ~GlassTooltip() override;

    QString text() const { return m_text; }
    std::chrono::milliseconds wait() const { return m_wait; }
    void setText(const QString &text);
    bool isShowing() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GlassTooltip(QWidget *target, const QString &text, std::chrono::milliseconds wait);
    void showBubble();
    void hideBubble();

    QWidget *m_target = nullptr;
    QString m_text;
    std::chrono::milliseconds m_wait{};
    std::unique_ptr<ClockTimer> m_timer;
    QPointer<QWidget> m_bubble;
};

}
