#pragma once

#include "GlassSemantics.h"

#include <QWidget>
#include <functional>

class QKeyEvent;

namespace zel {

struct GlassSliderTokens {
    static constexpr int height = 28;
    static constexpr qreal trackHeight = 4;
    static constexpr qreal thumbDiameter = 20;
    static constexpr qreal inactiveAlpha = 0.25;
    static constexpr qreal keyStepFraction = 0.05; // of the range, without divisions
};

// Shared by the one- and two-thumb sliders: a value clamped to the range and snapped to
// its divisions (none: continuous), and the track inside a slider of the given size.
double snapSliderValue(double value, double min, double max, int divisions);
QRectF sliderTrackRect(const QSizeF &size);
// +1 or -1 for an unmodified arrow key along the reading direction, else 0.
int sliderArrowStep(const QKeyEvent *event, Qt::LayoutDirection direction);

// A horizontal slider from min to max, optionally in equal divisions. Left and right
// arrows move it in reading order (it keeps those keys for itself); up and down are
// left to focus traversal.
class GlassSlider : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    explicit GlassSlider(QWidget *parent = nullptr);

    void setRange(double min, double max);
    void setDivisions(int divisions);
    void setValue(double value);
    void setActiveColour(const QColor &colour);
    void setLabel(const QString &label);
    // How the value is read out ("95%"); without it, the number.
    void setValueText(std::function<QString(double)> format);

    double value() const { return m_value; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }

    QSize sizeHint() const override { return {200, GlassSliderTokens::height}; }
    QAccessible::Role semanticsRole() const override { return QAccessible::Slider; }
    QString semanticsLabel() const override { return m_label; }
    std::optional<SemanticsValue> semanticsValue() const override;
    void setSemanticsValue(double value) override { userSet(value); }

signals:
    // The user moved the slider (dragging or keys).
    void valueChanged(double value);
    void dragStarted();
    void dragEnded(double value);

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
    QRectF trackRect() const;
    void userSet(double value);
    int arrowStep(const QKeyEvent *event) const;
    double keyStep() const;

    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    double m_value = 0;
    QColor m_active;
    QString m_label;
    std::function<QString(double)> m_valueText;
    bool m_dragging = false;
};

}
