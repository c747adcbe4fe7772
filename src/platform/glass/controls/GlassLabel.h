#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QFont>
#include <QWidget>

namespace zel {

// Text in the kit's type: a size (scaled with the text scale of its subtree), a weight
// and the theme's on-surface colour (or a given colour) at an alpha. One line with an
// ellipsis, or wrapped. Font and colour are worked out whenever it measures or paints,
// so it always matches the theme and scale of wherever it sits.
class GlassLabel : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    enum class Lines { one, wrap };

    GlassLabel(const QString &text, qreal size, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setLines(Lines lines);
    void setAlpha(qreal alpha);
    void setColour(const QColor &colour);
    // Logical alignment: leading and trailing follow the layout direction.
    void setAlignment(Qt::Alignment alignment);
    void setLetterSpacing(qreal spacing);
    // Reads as the heading of what follows it.
    void setHeading() { m_heading = true; }

    QFont textFont() const;
    QColor ink() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_lines == Lines::wrap; }
    int heightForWidth(int width) const override;

    QAccessible::Role semanticsRole() const override { return m_heading ? QAccessible::Heading : QAccessible::StaticText; }
    QString semanticsLabel() const override { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int wrapFlags() const;

    QString m_text;
    qreal m_size = 0.0;
    QFont::Weight m_weight{};
    Lines m_lines = Lines::one;
    qreal m_alpha = 1.0;
    QColor m_colour;
    qreal m_letterSpacing = 0;
    bool m_heading = false;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
};

}
