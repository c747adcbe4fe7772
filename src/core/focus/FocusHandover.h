#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace zel {

// Keeps the keyboard focus across a rebuild that replaces part of a page with new
// widgets (a form redrawn after a toggle, a toolbar rebuilt with new results): made
// before the rebuild, it notes the focused control inside the area by its object name;
// once the rebuilt widgets show, the control of that name takes the focus again, unless
// the noted control itself lived through.
class FocusHandover {
public:
    explicit FocusHandover(QWidget *area);
    ~FocusHandover();

    FocusHandover(const FocusHandover &) = delete;
    FocusHandover &operator=(const FocusHandover &) = delete;

private:
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_focused;
    QString m_name;
};

}
