#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QWidget;

namespace zel {

struct HitTargetTokens {
    static constexpr qreal minimum = 44;
    static constexpr qreal minimumOnTv = 48;
};

// The smallest tap target of the form factor: 48 on a television, 44 elsewhere.
qreal minTapTargetOf(const QWidget *context);

// Installs the glass kit's hit-target minimum for the whole subtree, following the
// form factor. The root window does this once.
struct PlatformHitTargets {
    static void install(QWidget *root);
};

// A control's tappable box: its visual content centred in a box at least the minimum
// tall and wide; the whole box takes the taps.
struct HitTargetPad {
    static QSizeF boxFor(const QSizeF &content, const QWidget *context);
    static QRectF contentRect(const QRectF &box, const QSizeF &content);
};

// The theme's accent (primary) colour.
QColor accentColorOf(const QWidget *context);
// The platform system red for the theme's brightness.
QColor destructiveColorOf(const QWidget *context);
// White on colours estimated as dark, black on light ones.
QColor onColorFor(const QColor &colour);

// Labels of one node for assistive technologies, joined the language's way (", " or
// the Persian "، ").
QString semanticsJoin(const QStringList &parts);

}
