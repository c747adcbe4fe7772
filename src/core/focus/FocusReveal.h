#pragma once

#include <QObject>

class QWidget;

namespace zel {

// Keeps the keyboard focus where the user sees it: a control of the window that takes
// focus by a key or by the program (an arrow, a restored or wrapped focus, a page's
// first focus) while lying partly outside a scroll area's view, or partly under a control
// floating over the page, is scrolled into view;
// a pointer press and the window turning active again leave the page where it is.
class FocusReveal : public QObject {
    Q_OBJECT
public:
    static void install(QWidget *window);

    // Whether the widget lies whole inside the view of every scroll area around it, clear
    // of what floats over it.
    static bool isInView(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusReveal(QWidget *window);
};

}
