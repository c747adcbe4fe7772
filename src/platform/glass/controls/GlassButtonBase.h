#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QAbstractButton>

namespace zel {

// The common ground of every glass control that can be pressed: reachable with Tab
// (never focused by a click, so the pointer does not move keyboard focus), a pointing
// cursor, Enter and Space press it, and it reads as a button with its text.
class GlassButtonBase : public QAbstractButton, public GlassSemantics {
    Q_OBJECT
public:
    explicit GlassButtonBase(QWidget *parent = nullptr);

    QAccessible::Role semanticsRole() const override { return QAccessible::Button; }
    QString semanticsLabel() const override;
    QStringList semanticsActions() const override;
    void performSemanticsAction(const QString &name) override;

protected:
    // Whether a key press activates the control; subclasses widen the set.
    virtual bool isActivationKey(const QKeyEvent *event) const;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    // Called when a scoped value (theme, text scale, ...), the direction, the font or the
    // language may have changed.
    virtual void scopeChanged() {}

private:
    bool m_activationKeyDown = false; // an activation key's press has acted, its release not yet come
};

struct GlassTextButtonTokens {
    static constexpr int paddingHorizontal = 12;
    static constexpr int paddingVertical = 10;
    static constexpr qreal pressedOpacity = 0.6;
};

// A text-only link button in the accent colour.
class GlassTextButton : public GlassButtonBase {
    Q_OBJECT
public:
    explicit GlassTextButton(const QString &text, QWidget *parent = nullptr);

    void setFontSize(qreal size);
    void setColour(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QFont labelFont() const;
    QColor labelColour() const;

private:
    qreal m_fontSize = 15;
    QColor m_colour;
};

}
