#pragma once

#include "core/widgets/buttons/AppIconButton.h"
#include "features/player/widgets/chrome/FocusableSeekBar.h"
#include "features/player/widgets/chrome/PlayerControlBar.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/chrome/TransportRow.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace zel::test {

// With a film's controls up, the arrows go between them row by row (down from the top
// bar onto the seek bar, on to the transport row, and no further), and from the focus
// the player has, the arrows alone reach every control; the bare picture is never a stop.
inline void expectFilmControlsByArrows(PlayerOverlay *overlay)
{
    VideoPlayerSurface *surface = overlay->videoSurface();
    QVERIFY(surface && surface->controlsVisible());
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first && overlay->isAncestorOf(first) && first != surface);
    FocusableSeekBar *seekBar = surface->seekBar();
    const TransportRow *row = surface->transportRow();
    const QList<QWidget *> controls = ModalFocus::focusChain(overlay);
    QVERIFY(!controls.contains(surface));
    QVERIFY(controls.contains(row->button(QStringLiteral("stop"))));
    const auto press = [](QWidget *from, Qt::Key key) -> QWidget * {
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, key);
        return QApplication::focusWidget();
    };
    const auto name = [](const QWidget *widget) { return widget ? widget->objectName() : QStringLiteral("(nothing)"); };
    const QList<QWidget *> topBar = surface->topBar()->controls();
    QVERIFY(topBar.size() >= 2);
    for (QWidget *control : topBar) {
        QWidget *below = press(control, Qt::Key_Down);
        QVERIFY2(below == seekBar, qPrintable(name(control) + QStringLiteral(" -> ") + name(below)));
    }
    for (AppIconButton *button : row->buttons()) {
        QCOMPARE(press(button, Qt::Key_Up), seekBar);
        QWidget *below = press(button, Qt::Key_Down);
        QVERIFY2(row->isAncestorOf(below), qPrintable(name(button) + QStringLiteral(" -> ") + name(below)));
    }
    QVERIFY(row->isAncestorOf(press(seekBar, Qt::Key_Down)));
    QVERIFY(surface->topBar()->isAncestorOf(press(seekBar, Qt::Key_Up)));

    // A graph search over the real key handling.
    QSet<QWidget *> seen{first};
    QList<QWidget *> queue{first};
    while (!queue.isEmpty()) {
        QWidget *from = queue.takeFirst();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
            QWidget *now = press(from, key);
            QVERIFY2(now && overlay->isAncestorOf(now) && now != surface,
                     qPrintable(name(from) + QStringLiteral(" key ") + QString::number(key) + QStringLiteral(" -> ")
                                + name(now)));
            if (!seen.contains(now)) {
                seen.insert(now);
                queue.append(now);
            }
        }
    }
    for (QWidget *control : controls)
        QVERIFY2(seen.contains(control), qPrintable(QStringLiteral("not reached: ") + name(control)));
    QVERIFY(surface->controlsVisible());
}

}
