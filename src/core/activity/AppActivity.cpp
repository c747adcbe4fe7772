/*
 * Records what is under way, so that a caller can ask whether a widget's part of the app has
 * settled. An active token stands for one registry entry under its id and removes it on release.
 * settled and underway filter the entries through the same countsForScope, so they agree on what
 * counts. watch, queue and sampleRoundTrip tie tokens to an animation's run, a deferred rebuild
 * and a delay.
 */
#include "AppActivity.h"

#include "base/Clock.h"
#include "base/ProcessServices.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

namespace zel {
namespace {

struct UnderwayActivity {
    ActivityKind kind;
    // Tells an activity started without an owner from one whose owner has been destroyed; the
    // pointer below is null in both cases.
    bool owned = false;
    QPointer<const QObject> owner;
};

// Plain data, touched from the UI thread only.
struct ActivityRegistry {
    QHash<quint64, UnderwayActivity> underway;
    quint64 lastId = 0;
};

// Outlives every token: the last ones may go while statics are being destroyed.
ActivityRegistry &activityRegistry()
{
    return ProcessServices::get([] { return std::make_unique<ActivityRegistry>(); });
}

const char *activityKindName(ActivityKind kind)
{
    switch (kind) {
    case ActivityKind::request:
        return "request";
    case ActivityKind::focus:
        return "focus";
    case ActivityKind::animation:
        return "animation";
    case ActivityKind::rebuild:
        return "rebuild";
    }
    return "";
}

// The widget an owner belongs to: itself, or the nearest widget among its parents.
const QWidget *activityWidget(const QObject *owner)
{
    for (const QObject *object = owner; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<const QWidget *>(object);
    }
    return nullptr;
}

bool countsForScope(const UnderwayActivity &activity, const QWidget *scope)
{
    if (!activity.owned)
        return true;
    // An activity whose owner is gone no longer counts, even if its token is still held.
    if (!activity.owner)
        return false;
    const QWidget *widget = activityWidget(activity.owner);
    if (activity.kind == ActivityKind::animation && widget && !widget->isVisible())
        return false;
    // An owner with no widget among its parents cannot be placed, so it counts for every scope.
    if (!scope || !widget)
        return true;
    return scope == widget || scope->isAncestorOf(widget);
}

}

// Ids start at 1, which leaves 0 to mean a token that holds no entry.
ActivityToken::ActivityToken(ActivityKind kind, const QObject *owner) : m_id(++activityRegistry().lastId)
{
    activityRegistry().underway.insert(m_id, {kind, owner != nullptr, owner});
}

ActivityToken::~ActivityToken() { release(); }

ActivityToken::ActivityToken(ActivityToken &&other) noexcept : m_id(std::exchange(other.m_id, 0)) {}

ActivityToken &ActivityToken::operator=(ActivityToken &&other) noexcept
{
    if (this != &other) {
        // The entry held so far must go first; once its id is overwritten, nothing could remove
        // it.
        release();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ActivityToken::release()
{
    if (m_id != 0)
        activityRegistry().underway.remove(std::exchange(m_id, 0));
}

namespace AppActivity {

bool settled(const QWidget *scope)
{
    const auto &underway = activityRegistry().underway;
    return std::none_of(underway.cbegin(), underway.cend(),
                        [scope](const UnderwayActivity &activity) { return countsForScope(activity, scope); });
}

QStringList underway(const QWidget *scope)
{
    QStringList lines;
    for (const UnderwayActivity &activity : std::as_const(activityRegistry().underway)) {
        if (!countsForScope(activity, scope))
            continue;
        QString line = QString::fromLatin1(activityKindName(activity.kind));
        if (activity.owner)
            line += QLatin1Char(' ') + QString::fromLatin1(activity.owner->metaObject()->className()) + QLatin1Char(' ')
                    + activity.owner->objectName();
        lines << line;
    }
    return lines;
}

void watch(QAbstractAnimation *animation)
{
    auto running = std::make_shared<ActivityToken>();
    if (animation->state() == QAbstractAnimation::Running)
        *running = ActivityToken(ActivityKind::animation, animation);
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation, running](QAbstractAnimation::State state) {
                         // A pause keeps the token, so resuming finds it active and adds no second
                         // entry; only Stopped ends it.
                         if (state == QAbstractAnimation::Running && !running->active())
                             *running = ActivityToken(ActivityKind::animation, animation);
                         else if (state == QAbstractAnimation::Stopped)
                             running->release();
                     });
}

void queue(QObject *context, std::function<void()> rebuild)
{
    // Taken now rather than in the timer, so settled() is already false when this returns. If
    // context dies first, the callback is dropped and the token goes with it.
    auto queued = std::make_shared<ActivityToken>(ActivityKind::rebuild, context);
    QTimer::singleShot(0, context, [queued, rebuild = std::move(rebuild)] {
        rebuild();
        // Released after the rebuild, so anything it queued in turn already holds a token and no
        // settled moment appears in between.
        queued->release();
    });
}

QCoro::Task<void> sampleRoundTrip(std::chrono::milliseconds latency)
{
    // Lives in the coroutine's frame across the wait and, having no owner, counts for every scope.
    const ActivityToken inFlight(ActivityKind::request);
    co_await delay(latency);
}

}

}
