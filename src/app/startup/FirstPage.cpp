/*
 * Lets coroutines wait for the first widget paint after the splash. The watch filters the whole
 * application's events, markSplashEnded arms it, and the first paint after that fires the signal
 * and removes the filter. Until it is armed, callers of afterFirstPage keep waiting.
 */
#include "FirstPage.h"

#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"

#include <QApplication>
#include <QEvent>

namespace zel {
namespace {

class FirstPageWatch final : public QObject {
    Q_OBJECT
public:
    FirstPageWatch() { qApp->installEventFilter(this); }
    ~FirstPageWatch() override { qApp->removeEventFilter(this); }

    bool painted() const { return m_painted; }
    void splashEnded() { m_splashEnded = true; }

signals:
    void firstPagePainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false here and below lets each event go on to its receiver.
        if (m_painted || !m_splashEnded || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // Set before the signal, so that code resumed by it already sees the page as painted.
        m_painted = true;
        qApp->removeEventFilter(this);
        emit firstPagePainted();
        return false;
    }

private:
    bool m_splashEnded = false;
    bool m_painted = false;
};

FirstPageWatch &firstPageWatch()
{
    return ProcessServices::get([] { return std::make_unique<FirstPageWatch>(); });
}

}

void watchForFirstPage() { firstPageWatch(); }

void markSplashEnded() { firstPageWatch().splashEnded(); }

QCoro::Task<void> afterFirstPage()
{
    FirstPageWatch &watch = firstPageWatch();
    // The signal fires once, so waiting for it after the paint would never end.
    if (!watch.painted())
        co_await untilSignal(&watch, &FirstPageWatch::firstPagePainted);
    // The paint under way finishes, and the frame goes out, before the caller goes on.
    co_await delay(std::chrono::milliseconds(0));
}

}

#include "FirstPage.moc"
