/*
 * Turns a run of sync reports into one call of the show callback, then ignores reports until a
 * timer clears the shown flag.
 */
#include "ContentUpdatedNotice.h"

#include "base/Clock.h"

namespace zel {

ContentUpdatedNotice::ContentUpdatedNotice(std::function<void()> show, QObject *parent)
    : QObject(parent), m_show(std::move(show))
{
}

ContentUpdatedNotice::~ContentUpdatedNotice() = default;

void ContentUpdatedNotice::onSyncReport(bool hasPendingContent)
{
    if (!hasPendingContent || m_shown)
        return;
    // Set before the callback runs, so a report that arrives from inside it is ignored.
    m_shown = true;
    m_show();
    m_rearm = appClock().createTimer();
    connect(m_rearm.get(), &ClockTimer::timeout, this, [this] { m_shown = false; });
    m_rearm->start(ContentUpdatedNoticeTokens::rearmAfter);
}

}
