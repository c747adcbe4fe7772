#pragma once

#include "PlayerBarAction.h"

#include <QPointer>
#include <QWidget>

namespace zel {

class AppIconButton;

struct PlayerControlBarTokens {
    static constexpr int padding = 12;
    static constexpr int leadingGap = 12;
    static constexpr int groupGap = 4;
    static constexpr int menuWidth = 240;
};

// The player's top bar: a leading control (close) and, at the end, as many primary
// actions as fit, the rest behind the "More options" button ("player-bar-overflow")
// in a glass menu whose entries are keyed "player-menu-" + id. Escape in the menu
// closes it and gives focus back to the trigger.
class PlayerControlBar : public QWidget {
    Q_OBJECT
public:
    PlayerControlBar(QWidget *leading, QList<PlayerBarAction> actions, QWidget *parent = nullptr);

    void setActions(QList<PlayerBarAction> actions);
    const PlayerBarSplit &split() const { return m_split; }
    AppIconButton *overflowButton() const { return m_overflow; }
    // The focusable controls left to right in reading order: leading, bar, overflow.
    QList<QWidget *> controls() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void openOverflow();

    QWidget *m_leading = nullptr;
    QList<PlayerBarAction> m_actions;
    PlayerBarSplit m_split;
    QList<QWidget *> m_barWidgets;
    AppIconButton *m_overflow = nullptr;
    bool m_menuOpen = false;
};

}
