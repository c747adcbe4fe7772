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

    // The same across pages, for a page that a choice replaces by another of its kind
    // (another tab or order of the search results): the old page notes the focused
    // control inside the area as it navigates; the new page, as it is made, takes the
    // note and gives its control of that name the focus once it shows, before it places
    // a first focus of its own.
    static void noteForNextPage(const QWidget *area);
    static void takeForPage(QWidget *page);

private:
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_focused;
    QString m_name;
};

}
