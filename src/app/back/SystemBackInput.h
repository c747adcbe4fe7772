#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

class RouterView;

// The desktop's back action: Escape (also from a text field, unless something in
// front, such as a sheet, took the key), the standard back shortcut (Alt+Left) and
// the mouse's back button. A sheet or the full player in front closes first; otherwise
// a back request goes to the current page and up through its shell, and when none of
// them takes it, to the fallback.
class SystemBackInput : public QObject {
    Q_OBJECT
public:
    SystemBackInput(QWidget *window, RouterView &view);

    void setFallback(std::function<bool()> fallback) { m_fallback = std::move(fallback); }

    // Answers whether anyone handled the request.
    bool requestBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<RouterView> m_view;
    std::function<bool()> m_fallback;
};

}
