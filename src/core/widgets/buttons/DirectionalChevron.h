#pragma once

#include <QWidget>

namespace zel {

// A chevron that points along the reading direction (right in English, left in Persian).
class DirectionalChevron : public QWidget {
    Q_OBJECT
public:
    explicit DirectionalChevron(qreal size = 18, QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size = 0.0;
    QColor m_colour;
};

}
