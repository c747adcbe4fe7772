#pragma once

#include <QFont>
#include <QLabel>

namespace zel {

// Text in the kit's type: a size (scaled with the text scale), a weight and the
// theme's on-surface colour at an alpha. One line with an ellipsis, or wrapped. Its
// look follows the theme, the text scale and the font of its subtree.
class KitLabel : public QLabel {
    Q_OBJECT
public:
    enum class Lines { one, wrap };

    KitLabel(const QString &text, qreal size, QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

    void setLines(Lines lines);
    void setAlpha(qreal alpha);
    void setColour(const QColor &colour);
    void setLogicalAlignment(Qt::Alignment alignment);
    void setLetterSpacing(qreal spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    QColor ink() const;

    qreal m_size;
    QFont::Weight m_weight;
    Lines m_lines = Lines::one;
    qreal m_alpha = 1.0;
    QColor m_colour;
    qreal m_letterSpacing = 0;
    bool m_restyling = false;
};

}
