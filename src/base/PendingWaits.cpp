#include "PendingWaits.h"

#include <unordered_map>
#include <vector>

namespace zel {
namespace {

// Suspended and ended-but-not-resumed waits, kept alive until their coroutine resumes.
// Waits live on the UI thread, as every coroutine here does.
std::unordered_map<detail::PendingWait *, std::shared_ptr<detail::PendingWait>> g_pending;

// A task whose boundary starts a new wait on every cancellation would never run out.
constexpr int kTearDownRounds = 8;

}

namespace detail {

void PendingWait::suspend(std::coroutine_handle<> awaiting, QMetaObject::Connection fired,
                          QMetaObject::Connection gone, QMetaObject::Connection ownerGone)
{
    m_awaiting = awaiting;
    m_connections[0] = std::move(fired);
    m_connections[1] = std::move(gone);
    m_connections[2] = std::move(ownerGone);
    g_pending.emplace(this, shared_from_this());
}

bool PendingWait::stopWaiting(bool succeeded)
{
    if (m_stage != Stage::waiting)
        return false;
    m_stage = Stage::ended;
    m_succeeded = succeeded;
    if (succeeded) {
        // Only the awaited signal is done with: the object (and owner) stay watched until
        // the coroutine resumes, which may be after they died.
        QObject::disconnect(std::exchange(m_connections[0], {}));
    } else {
        disconnect();
    }
    return true;
}

void PendingWait::end(bool succeeded)
{
    if (m_stage == Stage::ended && !succeeded) {
        // What the task waited on died before it resumed: it must not touch it.
        m_succeeded = false;
        disconnect();
        return;
    }
    if (!stopWaiting(succeeded))
        return;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, [self = shared_from_this()] { self->resumeIfEnded(); }, Qt::QueuedConnection);
        return;
    }
    resumeIfEnded();
}

void PendingWait::endNow(bool succeeded)
{
    if (stopWaiting(succeeded))
        resumeIfEnded();
}

void PendingWait::cancelNow()
{
    if (stopWaiting(false) && m_abort)
        m_abort();
    resumeIfEnded();
}

void PendingWait::forget()
{
    if (m_stage == Stage::resumed)
        return;
    m_stage = Stage::resumed;
    disconnect();
    g_pending.erase(this);
}

void PendingWait::disconnect()
{
    for (QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(std::exchange(connection, {}));
}

void PendingWait::resumeIfEnded()
{
    if (m_stage != Stage::ended)
        return;
    m_stage = Stage::resumed;
    disconnect();
    // The coroutine may end and drop the last other hold of this wait.
    const auto keep = shared_from_this();
    g_pending.erase(this);
    // Ended before anybody suspended on it: the awaiter finds it ready.
    if (m_awaiting)
        m_awaiting.resume();
}

}

void endPendingWaits()
{
    for (int round = 0; round < kTearDownRounds && !g_pending.empty(); ++round) {
        std::vector<std::shared_ptr<detail::PendingWait>> waits;
        waits.reserve(g_pending.size());
        for (const auto &[raw, wait] : g_pending)
            waits.push_back(wait);
        for (const auto &wait : waits)
            wait->cancelNow();
    }
}

int pendingWaitCount() { return static_cast<int>(g_pending.size()); }

}
