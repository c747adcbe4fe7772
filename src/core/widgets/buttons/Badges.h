/*
 * Declares the pill labels that show one line of text and take no action. The base class owns the
 * text, the size calculation and the accessible label; a subclass supplies font and padding,
 * paints itself and names its accessible role. Each look has its own token struct, read by both
 * the measuring hooks and the painting, so a changed token moves the two together.
 */
#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/GlassSemantics.h"

#include <QWidget>

namespace zel {

// Alphas apply to the badge's one colour, which serves as fill, border and ink.
struct AppBadgeTokens {
    static constexpr qreal backgroundAlpha = 0.08;
    static constexpr qreal borderAlpha = 0.2;
    static constexpr qreal textAlpha = 0.8;
    static constexpr qreal textSize = 12;
    static constexpr qreal paddingHorizontal = 10;
    static constexpr qreal paddingVertical = 5;
    static constexpr qreal iconSize = 12;
    static constexpr qreal iconGap = 4;
};

// Alphas apply to the theme's onSurface colour; there is no fill.
struct ExplicitBadgeTokens {
    static constexpr qreal textAlpha = 0.7;
    static constexpr qreal borderAlpha = 0.38;
    static constexpr qreal radius = 3;
    static constexpr qreal paddingHorizontal = 4;
    static constexpr qreal paddingVertical = 1;
    static constexpr qreal textSize = 11;
};

struct AdvisoryChipTokens {
    static constexpr qreal borderAlpha = 0.24;
    static constexpr qreal textAlpha = 0.7;
    // Absolute spacing added after each character, not a share of the font size.
    static constexpr qreal letterSpacing = 0.4;
    static constexpr qreal paddingHorizontal = 10;
    static constexpr qreal paddingVertical = 4;
    static constexpr qreal textSize = 12;
};

// The common ground of the passive pill labels: one line of text in a bordered shape,
// read as a single labelled node.
class PassiveBadge : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    // Equal to the size hint, so a layout does not squeeze the text.
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString semanticsLabel() const override { return m_text; }

protected:
    // Protected, as the class is only a base. It must not ask for the size, because the font and
    // padding hooks are still pure virtual at that point.
    PassiveBadge(const QString &text, QWidget *parent);
    // For subclasses whose text can change; it also announces the change to assistive technologies
    // and asks for a new layout.
    void setText(const QString &text);
    bool event(QEvent *event) override;

    // sizeHint() measures with this font, so paintEvent() has to draw with the same one.
    virtual QFont textFont() const = 0;
    virtual QMarginsF padding() const = 0;
    // Width kept free before the text, on the right in a right-to-left layout.
    virtual qreal leadingSpace() const { return 0; }

private:
    QString m_text;
};

// A passive pill label in a colour (the accent by default), with an optional icon.
class AppBadge : public PassiveBadge {
    Q_OBJECT
public:
    explicit AppBadge(const QString &label, QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    void setLeadingGlyph(GlassGlyph glyph);
    QColor colour() const;

    QAccessible::Role semanticsRole() const override { return QAccessible::Grouping; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QFont textFont() const override;
    QMarginsF padding() const override;
    qreal leadingSpace() const override;

private:
    // Invalid until set, which colour() reads as the accent.
    QColor m_colour;
    GlassGlyph m_glyph = GlassGlyph::none;
};

// The explicit-content mark: a boxed "E".
class ExplicitBadge : public PassiveBadge {
    Q_OBJECT
public:
    explicit ExplicitBadge(QWidget *parent = nullptr);

    QAccessible::Role semanticsRole() const override { return QAccessible::StaticText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QFont textFont() const override;
    QMarginsF padding() const override;
};

// One content advisory ("violence", "drug_use", ...) under its localised label.
class AdvisoryChip : public PassiveBadge {
    Q_OBJECT
public:
    explicit AdvisoryChip(const QString &advisoryKey, QWidget *parent = nullptr);

    QAccessible::Role semanticsRole() const override { return QAccessible::StaticText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    QFont textFont() const override;
    QMarginsF padding() const override;

private:
    // The untranslated key, from which the label is made again when the language changes.
    QString m_key;
};

}
