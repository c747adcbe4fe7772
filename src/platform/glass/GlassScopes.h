#pragma once

#include <QWidget>

namespace zel {

// The text scale factor of a subtree: the factor every kit text size is multiplied by
// (1.0 unless a provider, such as the television density, changes it).
struct TextScale {
    static qreal of(const QWidget *widget);
    static void provide(QWidget *provider, qreal factor);
    static void withdraw(QWidget *provider);
    // A size in logical pixels scaled by the factor of the widget's subtree.
    static qreal scaled(const QWidget *widget, qreal size) { return size * of(widget); }
};

// The smallest box a tappable control occupies in a subtree.
struct GlassHitTargets {
    static constexpr qreal defaultMinimum = 44;
    static qreal minimumOf(const QWidget *widget);
    static void provide(QWidget *provider, qreal minimum);
    // Whether the widget itself provides the minimum (rather than inheriting one).
    static bool isProvidedBy(const QWidget *widget);
};

}
