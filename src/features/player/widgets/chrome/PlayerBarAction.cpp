/*
 * Decides by index and rank which actions stay in the control bar and which move to the overflow
 * list, without touching a widget.
 */
#include "PlayerBarAction.h"

#include <algorithm>
#include <cmath>

namespace zel {

PlayerBarSplit playerBarLayout(const QList<PlayerBarAction> &actions, double width, double slot)
{
    // The bar's own padding and the gap after the leading control.
    constexpr double reserved = 12 + 8;
    QList<qsizetype> primary;
    bool hasSecondary = false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i].primary)
            primary.append(i);
        else
            hasSecondary = true;
    }
    // The leading control takes one slot. For width 360 and slot 48, (360 - 48 - 20) / 48 is 6.08,
    // so 6 fit.
    const double room = std::floor((width - slot - reserved) / slot);
    // A zero slot gives no finite result; every primary action then counts as fitting.
    const qsizetype capacity = std::isfinite(room) ? qsizetype(std::max(0.0, room)) : primary.size() + 1;

    PlayerBarSplit split;
    if (!hasSecondary && primary.size() <= capacity) {
        split.bar = actions;
        return split;
    }
    // With a capacity of 6, six primaries alone all stay, but seven, or any secondary action,
    // leave 5 places beside the overflow button.
    const qsizetype keep = std::min(primary.size(), std::max<qsizetype>(0, capacity - 1));
    QList<qsizetype> byRank = primary;
    // Stable, so of equal ranks the earlier action stays.
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&actions](qsizetype a, qsizetype b) { return actions[a].rank < actions[b].rank; });
    byRank.resize(keep);
    for (const qsizetype i : std::as_const(primary))
        (byRank.contains(i) ? split.bar : split.overflow).append(actions[i]);
    for (const PlayerBarAction &action : actions) {
        if (!action.primary)
            split.overflow.append(action);
    }
    return split;
}

}
