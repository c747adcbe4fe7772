#pragma once

#include <QWidget>

namespace zel {

struct CountBadgeTokens {
    static constexpr qreal radius = 9;
    static constexpr qreal minSide = 18;
    static constexpr qreal paddingHorizontal = 5;
    static constexpr qreal paddingVertical = 1;
    static constexpr qreal fontSize = 11;
    static constexpr int maxShown = 99;
};

// A red pill with a count in white, at a fixed size whatever the text scale; counts
// above 99 read "99+".
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count, QWidget *parent = nullptr);

    static QString textFor(int count);
    static QSizeF sizeFor(const QWidget *context, int count);
    static void paint(QPainter &painter, const QRectF &box, int count, const QWidget *context);

    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
};

}
