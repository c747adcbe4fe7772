#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

struct MediaFocusableTokens {
    static constexpr qreal pressedOpacity = 0.75;
    static constexpr qreal frameOutsetRadius = 4; // the ring's radius is the card's plus this
};

// The focusable, pressable frame of cards and rows: activates on click and on the D-pad
// activation keys, reports a long press (and a right click, its desktop stand-in), dims its content to 0.75 while pressed and
// shows a focus ring of the card's radius + 4 in key-driven modality. Reads as one
// button with its label. Content is either a child widget or painted by a subclass
// (which applies contentOpacity()).
class MediaFocusable : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    explicit MediaFocusable(QWidget *parent = nullptr);
    ~MediaFocusable() override;

    void setChild(QWidget *child);
    void setOnActivate(std::function<void()> onActivate);
    void setOnLongPress(std::function<void()> onLongPress);
    void setSemanticLabel(const QString &label);
    // Makes the frame one of a set of choices, read as chosen or not.
    void setSelected(bool selected);
    void setRadius(qreal radius);

    qreal radius() const { return m_radius; }
    bool isPressed() const { return m_pressed; }
    qreal contentOpacity() const { return m_pressed ? MediaFocusableTokens::pressedOpacity : 1.0; }
    void activate();

    QAccessible::Role semanticsRole() const override { return QAccessible::Button; }
    QString semanticsLabel() const override { return m_label; }
    QAccessible::State semanticsState() const override;
    QStringList semanticsActions() const override;
    void performSemanticsAction(const QString &name) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void setPressed(bool pressed);

private:
    QWidget *m_child = nullptr;
    std::function<void()> m_onActivate;
    std::function<void()> m_onLongPress;
    QString m_label;
    qreal m_radius = 12;
    bool m_pressed = false;
    std::optional<bool> m_selected;
};

}
