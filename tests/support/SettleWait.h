#pragma once

#include "core/activity/AppActivity.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>

namespace zel::test {

// Waits until the app reports the scope (a window or a page; none: everything) settled,
// and still settled after one more pass of the event loop, so that work the last pass
// queued (a layout, a zero timer, a deferred deletion) is done or seen starting. The
// limit only bounds a hang; false when it was reached.
inline bool waitSettled(const QWidget *scope = nullptr, std::chrono::milliseconds hangLimit = std::chrono::seconds(30))
{
    return QTest::qWaitFor(
        [scope] {
            if (!AppActivity::settled(scope))
                return false;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return AppActivity::settled(scope);
        },
        int(hangLimit.count()));
}

// What is still underway when a wait ran out, for the failure message.
inline QByteArray underwayIn(const QWidget *scope = nullptr)
{
    return AppActivity::underway(scope).join(QStringLiteral("; ")).toUtf8();
}

}
