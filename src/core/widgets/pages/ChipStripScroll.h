#pragma once

class QScrollArea;
class QString;
class QWidget;

namespace zel {

// The see-through, bar-less scroll view of a row of chips that scrolls sideways: it
// takes no focus itself (its chips do) and holds the strip as its widget.
QScrollArea *chipStripScroll(QWidget *strip, const QString &objectName, QWidget *parent = nullptr);

}
