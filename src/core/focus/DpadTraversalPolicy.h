#pragma once

#include <QObject>

class QWidget;

namespace zel {

// Directional focus for the arrow keys over real widget geometry. Installed around a
// part of a window (the shell puts it around the page area and the sidebar); overlays
// always have it. An arrow key moves focus unless the focused widget keeps that arrow:
// text fields (a one-line field lets Up and Down go), and controls that claim the key
// through ShortcutOverride (tab bars, sliders). An arrow with nowhere to go leaves the
// focus where it is.
class DpadTraversalPolicy : public QObject {
    Q_OBJECT
public:
    enum class Direction { up, right, down, left };

    static constexpr qreal minForward = 1.0;
    static constexpr qreal lateralWeight = 5.0;

    static void install(QWidget *group);
    static bool governs(const QWidget *widget);
    // The part of the window the policy governs around the widget (the routed view, the
    // sidebar, a layer); Up and Down keep to the one they start in.
    static const QWidget *groupAround(const QWidget *widget);
    // A row inside the strip (a tab row shorter than the line it stands alone on) spans,
    // for Up and Down, the strip's whole width: it is what lies above or below anything
    // along that line.
    static void markStrip(QWidget *strip);

    // Moves focus from `current` (a control or a scope) in the direction; reports
    // whether focus moved.
    static bool inDirection(QWidget *current, Direction direction);
    // The widget a move would focus, without moving.
    static QWidget *targetInDirection(const QWidget *current, Direction direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DpadTraversalPolicy() = default;
    static DpadTraversalPolicy &router();
};

}
