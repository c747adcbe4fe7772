#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace zel::test {

// One arrow pressed on a control during a walk, and where the focus went: the controls,
// and where each stood in the window as the key was pressed and once it had moved.
struct ArrowPress {
    Qt::Key key = Qt::Key_unknown;
    QPointer<QWidget> from;
    QRect fromRect;
    // Where the control moved from stands once the focus moved (the page may have
    // scrolled), empty when it went away.
    QRect fromRectAfter;
    QString fromText;
    QPointer<QWidget> to;
    QRect toRect;
    QString toText;
    // Up or Down that passed over controls of the area shown wholly between the two as
    // the key was pressed: on the way of the control moved from or across the control
    // reached (across the page, up from the chrome at the window's foot; when it entered
    // a list or reached a spanning row, another list standing between anywhere across
    // the two).
    QStringList passedOver;
};

// What a walk by arrows found: every press made, the controls of the area that no arrow
// reached, and the first press that left the page (or a layer), after which it stopped.
struct ArrowReach {
    QList<ArrowPress> presses;
    QStringList unreached;
    QString escape;
};

// Which item of which section the widget is (the same for a card built anew, in either
// language), or nothing outside a section.
QString sectionKeyOf(QWidget *widget);

// From the focus, presses every arrow on every control it reaches, key by key as a
// remote does, and notes what the area holds that none reached, counting what its views
// build only once scrolled to (a rail's cards below the fold). Depth first: a control
// is walked from as soon as it is reached, before a move that scrolls the page away
// drops it (rails build only the cards in view); a card dropped since is built again by
// scrolling its section back into view. A modal area (a layer) must keep every arrow.
ArrowReach walkEveryArrow(QWidget *window, QWidget *area, bool modal);

}
