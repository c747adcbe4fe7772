#include "WindowPlacement.h"

#include "core/storage/KeyValueStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zel {
namespace {

const QString kMaximizedKey = QStringLiteral("window.maximized");

// Follows the window's state into the preferences as it changes, so that a program
// ended by a signal or a crash still comes back as the user left it.
class MaximizedKeeper : public QObject {
public:
    MaximizedKeeper(QWidget &window, KeyValueStore &preferences) : QObject(&window), m_preferences(preferences)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates states = static_cast<QWidget *>(watched)->windowState();
            // Full screen belongs to a film, not to how the user keeps the window.
            if (!states.testFlag(Qt::WindowFullScreen) && !states.testFlag(Qt::WindowMinimized)) {
                const bool maximized = states.testFlag(Qt::WindowMaximized);
                if (m_preferences.getBool(kMaximizedKey).value_or(false) != maximized)
                    m_preferences.setBool(kMaximizedKey, maximized);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KeyValueStore &m_preferences;
};

}

QRect firstWindowGeometry(const QRect &available)
{
    using Tokens = WindowPlacementTokens;
    const QSize room = available.marginsRemoved(Tokens::frame).size();
    const QSize size = Tokens::preferred.boundedTo(room).expandedTo(Tokens::smallest);
    QRect framed(QPoint(), size.grownBy(Tokens::frame));
    framed.moveCenter(available.center());
    // A screen smaller than the smallest window shows the window's top-left corner, where
    // the title bar and the pages' start are.
    framed.moveTopLeft(QPoint(qMax(framed.left(), available.left()), qMax(framed.top(), available.top())));
    return framed.marginsRemoved(Tokens::frame);
}

void placeMainWindow(QWidget &window, KeyValueStore &preferences)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        window.setGeometry(firstWindowGeometry(screen->availableGeometry()));
    if (preferences.getBool(kMaximizedKey).value_or(false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    new MaximizedKeeper(window, preferences);
}

}
