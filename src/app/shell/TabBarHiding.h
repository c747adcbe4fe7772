#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace zel {

// When the narrow layout's tab bar steps out of the way: scrolling a page down past
// the first rows hides it, scrolling back up, reaching the top, keyboard focus on the
// bar or a screen reader bring it back.
class TabBarHiding : public QObject {
    Q_OBJECT
public:
    struct Tokens {
        static constexpr int minimumDelta = 4;   // pixels of one scroll step that count
        static constexpr int hideAfter = 48;     // the first pixels never hide the bar
    };

    explicit TabBarHiding(QObject *parent = nullptr);

    bool minimized() const { return m_minimized; }

    // One scroll step of the page: `delta` pixels (positive = down) to `offset`.
    void onScrollUpdate(int delta, int offset);
    // The page came to rest at `offset`; at or above `top` the bar shows.
    void onScrollEnd(int offset, int top);
    void onKeyboardFocus() { setMinimized(false); }
    // With accessible navigation on (a screen reader), the bar always shows.
    void setAccessibleNavigation(bool on);

    // Follows the vertical scrolling of the outermost scroll area inside `page`, and
    // forgets the one followed before. No scroll area: nothing to follow.
    void followPage(QWidget *page);
    QAbstractScrollArea *followedArea() const;

signals:
    void minimizedChanged(bool minimized);

private:
    void setMinimized(bool minimized);

    bool m_minimized = false;
    bool m_accessibleNavigation = false;
    QPointer<QAbstractScrollArea> m_area;
    QMetaObject::Connection m_scrolled;
    int m_lastOffset = 0;
};

}
