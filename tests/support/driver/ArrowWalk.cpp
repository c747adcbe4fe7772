#include "ArrowWalk.h"

#include "WholeApp.h"

#include <QHash>
#include <QJsonArray>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <limits>

namespace zel::test {
namespace {

QRect rectOf(const QJsonObject &control)
{
    const QJsonArray rect = control.value(QLatin1String("rect")).toArray();
    return {rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt()};
}

bool inNavigation(const QJsonObject &control) { return control.value(QLatin1String("nav")).toBool(); }

// The sought control nearest the focus: where it appears twice (a rail and a list),
// the one the arrows reach first.
QJsonObject nearest(const QJsonArray &found, const QJsonObject &focus)
{
    const QPoint from = rectOf(focus).center();
    QJsonObject best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QJsonValue &candidate : found) {
        const QPoint delta = rectOf(candidate.toObject()).center() - from;
        const qint64 distance = qint64(delta.x()) * delta.x() + qint64(delta.y()) * delta.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate.toObject();
        }
    }
    return best;
}

QString opposite(const QString &key)
{
    static const QHash<QString, QString> opposites{
        {"Left", "Right"}, {"Right", "Left"}, {"Up", "Down"}, {"Down", "Up"}};
    return opposites.value(key);
}

// The arrows to try from the focus, the likeliest way towards the target first. Between
// the navigation and the page the way runs across first (Left to the sidebar, Right in
// Persian, as the geometry says); inside either it runs along the rows first.
QStringList arrowsToward(const QJsonObject &focus, const QJsonObject &target)
{
    const QRect from = rectOf(focus);
    const QRect to = rectOf(target);
    const QString across = to.center().x() < from.center().x() ? QStringLiteral("Left") : QStringLiteral("Right");
    const QString along = to.center().y() < from.center().y() ? QStringLiteral("Up") : QStringLiteral("Down");
    const bool acrossNeeded = to.right() < from.left() || to.left() > from.right();
    const bool alongNeeded = to.bottom() < from.top() || to.top() > from.bottom();
    QStringList order;
    if (inNavigation(focus) != inNavigation(target))
        order << across;
    if (alongNeeded)
        order << along;
    if (acrossNeeded)
        order << across;
    for (const QString &key : {along, across, opposite(along), opposite(across)}) {
        if (!order.contains(key))
            order << key;
    }
    return order;
}

}

Control Control::named(const QString &name) { return {{{QStringLiteral("name"), name}}}; }

Control Control::showing(const QString &text) { return {{{QStringLiteral("text"), text}}}; }

Control Control::startingWith(const QString &prefix) { return {{{QStringLiteral("prefix"), prefix}}}; }

bool Control::isFocused(const AppState &state) const
{
    if (sought.contains(QLatin1String("name")))
        return state.focusName() == sought.value(QLatin1String("name")).toString();
    if (sought.contains(QLatin1String("prefix")))
        return state.focusText().startsWith(sought.value(QLatin1String("prefix")).toString());
    return state.focusText() == sought.value(QLatin1String("text")).toString();
}

bool walkTo(WholeApp &app, const Control &control, int presses)
{
    // The arrows already pressed from each control (by its id).
    QHash<QString, QSet<QString>> tried;
    // A refusal (the focus moved by itself before the key arrived) presses nothing.
    constexpr int kRefusalLimit = 10;
    int refusals = 0;
    for (int pressed = 0; pressed <= presses && app.isRunning();) {
        const AppState look = app.find(control.sought);
        if (control.isFocused(look))
            return true;
        if (look.found().isEmpty() || pressed == presses)
            return false;
        const QJsonObject focus = look.focus();
        QSet<QString> &fromHere = tried[focus.value(QLatin1String("id")).toString()];
        QString next;
        for (const QString &key : arrowsToward(focus, nearest(look.found(), focus))) {
            if (!fromHere.contains(key)) {
                next = key;
                break;
            }
        }
        if (next.isEmpty())
            return false;
        if (app.press({next}, focus).refused()) {
            if (++refusals > kRefusalLimit)
                return false;
            continue;
        }
        fromHere.insert(next);
        ++pressed;
    }
    return false;
}

bool activate(WholeApp &app, const Control &control)
{
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!walkTo(app, control))
            return false;
        const AppState after = app.press({QStringLiteral("Return")});
        if (!after.json.isEmpty() && !after.refused())
            return true;
    }
    return false;
}

}
