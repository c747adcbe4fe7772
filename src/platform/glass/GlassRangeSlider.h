#pragma once

#include "GlassSemantics.h"
#include "GlassSlider.h"

#include <QWidget>

namespace zel {

// A horizontal slider with two thumbs choosing a range between min and max, optionally
// in equal divisions. A press moves the nearer thumb; the thumbs never cross. Left and
// right arrows move the thumb that has the keyboard (in reading order); Enter or Space
// hands the keyboard to the other thumb.
class GlassRangeSlider : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    enum class Thumb { start, end };

    explicit GlassRangeSlider(QWidget *parent = nullptr);

    void setRange(double min, double max);
    void setDivisions(int divisions);
    void setValues(double start, double end);
    void setLabel(const QString &label);
    void setInactiveAlpha(qreal alpha);

    double start() const { return m_start; }
    double end() const { return m_end; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    Thumb keyboardThumb() const { return m_keyThumb; }
    // The centre of a thumb in this widget's coordinates (mirrored in right-to-left).
    QPointF thumbCentre(Thumb thumb) const;

    QSize sizeHint() const override { return {200, GlassSliderTokens::height}; }
    QAccessible::Role semanticsRole() const override { return QAccessible::Slider; }
    QString semanticsLabel() const override { return m_label; }

signals:
    // The user moved a thumb (dragging or keys).
    void valuesChanged(double start, double end);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    double snapped(double value) const;
    double valueAt(qreal x) const;
    qreal xOf(double value) const;
    QRectF trackRect() const;
    void moveThumb(Thumb thumb, double value);
    int arrowStep(const QKeyEvent *event) const;

    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    double m_start = 0;
    double m_end = 1;
    qreal m_inactiveAlpha = GlassSliderTokens::inactiveAlpha;
    QString m_label;
    Thumb m_keyThumb = Thumb::start;
    bool m_dragging = false;
};

}
