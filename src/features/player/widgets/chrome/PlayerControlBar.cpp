/*
 * Lays out a leading control at the start edge and a group of action buttons at the end edge, with
 * a menu for what doesn't fit. setActions() and each resize lead to relayout(), which splits the
 * actions, reuses or creates their widgets, places them by hand and sets the tab order. m_split
 * keeps the last split, and openOverflow() builds its menu from that. Widgets are matched to
 * actions by object name, so action ids must be unique within a bar.
 */
#include "PlayerControlBar.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassMenu.h"

#include <QResizeEvent>

namespace zel {

PlayerControlBar::PlayerControlBar(QWidget *leading, QList<PlayerBarAction> actions, QWidget *parent)
    : QWidget(parent), m_leading(leading),
      m_overflow(new AppIconButton(GlassGlyph::more, appLocalizations().playerMoreOptions, this))
{
    setObjectName(QStringLiteral("player-control-bar"));
    // The bar becomes the parent and so the owner of the leading control, which must not be null.
    m_leading->setParent(this);
    m_overflow->setObjectName(QStringLiteral("player-bar-overflow"));
    m_overflow->setStyle(AppIconButtonStyle::plain);
    m_overflow->setOnPressed([this] { openOverflow(); });
    // Comes last because it lays the bar out at once, using both the leading control and the
    // overflow button.
    setActions(std::move(actions));
}

void PlayerControlBar::setActions(QList<PlayerBarAction> actions)
{
    m_actions = std::move(actions);
    relayout();
}

QList<QWidget *> PlayerControlBar::controls() const
{
    QList<QWidget *> controls{m_leading};
    controls += m_barWidgets;
    // isHidden() tells whether the button itself was hidden, so the list is right even before the
    // bar is on screen.
    if (!m_overflow->isHidden())
        controls.append(m_overflow);
    return controls;
}

QSize PlayerControlBar::sizeHint() const
{
    const int slot = int(minTapTargetOf(this));
    return {slot * 3, slot + 2 * PlayerControlBarTokens::padding};
}

void PlayerControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PlayerControlBar::relayout()
{
    const int slot = int(minTapTargetOf(this));
    const int padding = PlayerControlBarTokens::padding;
    const int inner = width() - 2 * padding;
    m_split = playerBarLayout(m_actions, inner, slot);

    // Widgets of actions that left the bar go; the focused one is kept if it stays.
    QHash<QString, QWidget *> existing;
    for (QWidget *widget : std::as_const(m_barWidgets))
        existing.insert(widget->objectName(), widget);
    m_barWidgets.clear();
    for (const PlayerBarAction &action : std::as_const(m_split.bar)) {
        const QString key = QStringLiteral("player-bar-") + action.id;
        // Taking a widget out of the hash marks it as still in use; whatever is left after the
        // loop belongs to no action.
        QWidget *widget = existing.take(key);
        if (!widget) {
            if (action.widget) {
                // The factory runs only when no widget with this key exists. Later layouts reuse
                // its widget.
                widget = action.widget(this);
            } else {
                widget = new AppIconButton(action.icon, action.label, this);
                static_cast<AppIconButton *>(widget)->setStyle(AppIconButtonStyle::plain);
            }
            widget->setObjectName(key);
        }
        // Plain buttons get the new action's state on every layout. A widget from a factory is
        // left as it is, even if it happens to be an AppIconButton.
        if (auto *button = qobject_cast<AppIconButton *>(widget); button && !action.widget) {
            button->setGlyph(action.icon);
            button->setLabel(action.label);
            button->setEnabled(bool(action.onPressed));
            button->setOnPressed(action.onPressed);
            button->setCheckable(action.active);
            button->setChecked(action.active);
        }
        // A child created after its parent is on screen stays hidden until it is shown.
        widget->show();
        m_barWidgets.append(widget);
    }
    // Deletion is deferred because this layout may have been caused by a press on the very button
    // that goes.
    for (QWidget *gone : std::as_const(existing))
        gone->deleteLater();
    // Must come before the placing and controls(), which both read the button's hidden state.
    m_overflow->setVisible(!m_split.overflow.isEmpty());

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto place = [&](QWidget *widget, int start) {
        const QSize size = widget->sizeHint();
        // No Qt layout mirrors these widgets, so it's done here: in a bar 400 wide, a 48 wide
        // widget at start 20 gets x 332 when right to left.
        const int x = rtl ? width() - start - size.width() : start;
        widget->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    };
    place(m_leading, padding);
    // The group sits at the end edge.
    int end = width() - padding - PlayerControlBarTokens::groupGap;
    // Whether the button is shown, not whether the bar is yet: a bar laid out before it
    // first shows places its overflow button too.
    QList<QWidget *> group = m_barWidgets;
    if (!m_overflow->isHidden())
        group.append(m_overflow);
    // Walks from the outer edge inward, so the overflow button sits outermost. With end at 380 and
    // two widgets of 48, the last starts at 332 and the one before it at 284.
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        end -= (*it)->sizeHint().width();
        place(*it, end);
    }
    // Keyboard focus walks the bar in reading order.
    const QList<QWidget *> order = controls();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void PlayerControlBar::openOverflow()
{
    if (m_menuOpen)
        return;
    QList<GlassMenuItem> items;
    // Items keep the order of m_split.overflow, so the index the menu returns also picks the
    // action.
    for (const PlayerBarAction &action : std::as_const(m_split.overflow))
        items.append({action.label, action.icon, action.active, bool(action.onPressed),
                      QStringLiteral("player-menu-") + action.id});
    m_menuOpen = true;
    // The coroutine's lambda captures nothing: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at its first suspension. The copied
    // action list also keeps the chosen index valid if setActions() changes the split while the
    // menu is open.
    startReportingFailure(
        [](QPointer<PlayerControlBar> self, QList<GlassMenuItem> items,
           QList<PlayerBarAction> actions) -> QCoro::Task<void> {
            QCoro::Task<std::optional<int>> menu =
                GlassMenu::show(self->m_overflow, items, PlayerControlBarTokens::menuWidth);
            const std::optional<int> chosen = co_await std::move(menu);
            // The bar may have been destroyed while the menu was open; the choice is then dropped.
            if (!self)
                co_return;
            // Reset before the action runs, so that the action may lead to the menu being opened
            // again.
            self->m_menuOpen = false;
            if (!chosen) {
                // Dismissed: the keyboard continues from the trigger.
                self->m_overflow->setFocus(Qt::OtherFocusReason);
                co_return;
            }
            // The menu has closed by now; the action runs after it.
            if (const auto &onPressed = actions.value(*chosen).onPressed)
                onPressed();
        }(this, items, m_split.overflow),
        QStringLiteral("player overflow menu"));
}

}
