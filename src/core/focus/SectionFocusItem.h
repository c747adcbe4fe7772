#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

// Marks a subtree as the item `id` of the enclosing focus section. Two uses:
// - tag(): the subtree's child is already a focusable control (cards, list rows);
// - the widget itself: a focusable control around a child, which activates with the
//   D-pad keys and shows a focus ring of radius 12.
class SectionFocusItem : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    static constexpr qreal frameRadius = 12;

    SectionFocusItem(const QString &id, QWidget *child, std::function<void()> onActivate,
                     const QString &semanticLabel = QString(), QWidget *parent = nullptr);

    static void tag(QWidget *widget, const QString &id);
    static std::optional<QString> idOf(const QWidget *widget);
    // The nearest tagged widget at or above the widget.
    static QWidget *itemAround(const QWidget *widget);
    // The item a section of choices (a row of season chips) stands on: the way into
    // the section leads to it, whichever item was focused last.
    static void markChosen(QWidget *item);
    static bool isChosen(const QWidget *item);

    QString id() const { return *idOf(this); }

    QAccessible::Role semanticsRole() const override { return QAccessible::Button; }
    QString semanticsLabel() const override { return m_semanticLabel; }
    QStringList semanticsActions() const override;
    void performSemanticsAction(const QString &name) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onActivate;
    QString m_semanticLabel;
};

}
