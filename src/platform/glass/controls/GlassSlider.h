#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <functional>

class QKeyEvent;

namespace zel {

struct GlassSliderTokens {
    static constexpr int height = 28;
    static constexpr qreal trackHeight = 4;
    static constexpr qreal thumbDiameter = 20;
    // A white thumb alone vanishes on a light sheet: its rim in the on-surface colour
    // stands out in either theme.
    static constexpr qreal thumbRim = 2;
    // The track stops this far short of a thumb, so that the sheet, not the track, is
    // what the thumb stands out from.
    static constexpr qreal thumbGap = 3;
    static constexpr qreal inactiveAlpha = 0.25;
    static constexpr qreal keyStepFraction = 0.05; // of the range, without divisions
};

// A horizontal slider from min to max, optionally in equal divisions, with one thumb (a
// value) or two (a range between them). A press moves the nearer thumb; two thumbs never
// cross. Left and right arrows move the thumb that has the keyboard in reading order (it
// keeps those keys for itself; up and down are left to focus traversal); with two
// thumbs, Enter or Space hands the keyboard to the other one.
class GlassSlider : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    enum class Thumbs { one, two };
    enum class Thumb { start, end };

    explicit GlassSlider(QWidget *parent = nullptr) : GlassSlider(Thumbs::one, parent) {}
    explicit GlassSlider(Thumbs thumbs, QWidget *parent = nullptr);

    void setRange(double min, double max);
    void setDivisions(int divisions);
    // The one thumb's value.
    void setValue(double value);
    // The two thumbs' values, in either order.
    void setValues(double start, double end);
    void setActiveColour(const QColor &colour);
    void setInactiveAlpha(qreal alpha);
    void setLabel(const QString &label);
    // How the one thumb's value is read out ("95%"); without it, the number.
    void setValueText(std::function<QString(double)> format);
    // How two thumbs' range is read out ("1990 - 2024"); without it, the two numbers.
    void setRangeText(std::function<QString(double, double)> format);

    double value() const { return m_end; }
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
    // A value to read out and set: the one thumb's, or with two the value of the thumb
    // that has the keyboard, read out as the whole range.
    std::optional<SemanticsValue> semanticsValue() const override;
    // Two thumbs' range, for readers that say a slider's number and not its text.
    QString semanticsDescription() const override;
    void setSemanticsValue(double value) override;

signals:
    // The user moved the one thumb (dragging or keys).
    void valueChanged(double value);
    // The user moved one of two thumbs (dragging or keys).
    void valuesChanged(double start, double end);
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
    bool isRange() const { return m_thumbs == Thumbs::two; }
    double snapped(double value) const;
    double valueAt(qreal x) const;
    qreal xOf(double value) const;
    // Where the track runs, inside the contents margins.
    QRectF trackRect() const;
    QString rangeText() const;
    void tellRangeChanged();
    void moveThumb(Thumb thumb, double value);
    int arrowStep(const QKeyEvent *event) const;
    double keyStep() const;

    const Thumbs m_thumbs{};
    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    // With one thumb the start stays at the minimum and the end is the value.
    double m_start = 0;
    double m_end = 0;
    QColor m_active;
    qreal m_inactiveAlpha = GlassSliderTokens::inactiveAlpha;
    QString m_label;
    std::function<QString(double)> m_valueText;
    std::function<QString(double, double)> m_rangeText;
    Thumb m_keyThumb{};
    bool m_dragging = false;
};

}
