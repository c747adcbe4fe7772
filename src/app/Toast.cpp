/*
 * Shows short messages as plain labels over a window and holds the replaceable presenter through
 * which the application shows its toasts. The plain label is both the first presenter and the one
 * returned to when a replacement is empty.
 */
#include "Toast.h"

#include "core/utils/Clock.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace zel {
namespace {

struct PlainToastTokens {
    static constexpr int bottomMargin = 32;
    static constexpr int padding = 12;
};

class PlainToast final : public ToastHandle {
public:
    PlainToast(QWidget *anchor, const QString &text, std::chrono::milliseconds duration)
    {
        // The label belongs to the top-level window and not to the anchor, so it survives when the
        // anchor's page is removed.
        QWidget *window = anchor->window();
        auto *label = new QLabel(text, window);
        label->setObjectName(QStringLiteral("toast"));
        // Markup in a message is shown as typed instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setForegroundRole(QPalette::ToolTipText);
        label->setMargin(PlainToastTokens::padding);
        label->adjustSize();
        // Needs the size set by adjustSize. In a window of 800 by 600 a label of 200 by 40 lands
        // at x 300, y 528.
        label->move((window->width() - label->width()) / 2,
                    window->height() - label->height() - PlainToastTokens::bottomMargin);
        label->raise();
        label->show();
        m_label = label;

        // The label owns its timer, so it goes on time even when the handle is dropped.
        ClockTimer *timer = appClock().createTimer().release();
        timer->setParent(label);
        QObject::connect(timer, &ClockTimer::timeout, label, &QObject::deleteLater);
        timer->start(duration);
    }

    void dismiss() override
    {
        // The pointer is null once the timer or the window has deleted the label, so a late
        // dismissal does nothing.
        if (m_label)
            m_label->deleteLater();
    }

private:
    QPointer<QLabel> m_label;
};

ToastPresenter &presenter()
{
    static ToastPresenter current = showPlainToast;
    return current;
}

}

std::unique_ptr<ToastHandle> showPlainToast(QWidget *anchor, const QString &text, std::chrono::milliseconds duration)
{
    return std::make_unique<PlainToast>(anchor, text, duration);
}

const ToastPresenter &appToastPresenter() { return presenter(); }

void setAppToastPresenter(ToastPresenter replacement)
{
    // An empty replacement selects the plain toast, so callers can invoke the presenter without
    // testing it.
    presenter() = replacement ? std::move(replacement) : showPlainToast;
}

}
