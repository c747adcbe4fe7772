#pragma once

#include "features/player/controllers/SeekBarScrubScope.h"
#include "platform/glass/GlassSemantics.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

class GlassSlider;


struct FocusableSeekBarTokens {
    static constexpr int padding = 4;
    static constexpr qreal focusRadius = 4;
    static constexpr double defaultStep = 0.05;
};

// The player's seek bar, operable by pointer and keyboard. A drag moves only the thumb
// and seeks once, when it ends (the scope above is told when it starts and ends); the
// thumb then holds the dropped value until the position catches up. Right and Left
// move it by screen direction, 10 s of the scope's duration (else `step`) a press.
// Always laid out left to right.
class FocusableSeekBar : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    FocusableSeekBar(const QString &label, std::function<void(double)> onChanged, QWidget *parent = nullptr);
    ~FocusableSeekBar() override;

    void setValue(double value);
    void setStep(double step) { m_step = step; }
    // What the thumb shows: the dragged or dropped value, else the position.
    double shownValue() const;
    bool isDragging() const { return m_dragging; }

    QAccessible::Role semanticsRole() const override { return QAccessible::Slider; }
    QString semanticsLabel() const override { return m_label; }
    // Read as the elapsed time of the total, in seconds, while the duration is known;
    // else as the fraction played.
    std::optional<SemanticsValue> semanticsValue() const override;
    void setSemanticsValue(double value) override;
    // The slider drawn inside is this bar's picture, not a control of its own.
    bool semanticsMergesChildren() const override { return true; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double stepFraction() const;
    // The duration of what plays, zero while unknown.
    std::chrono::microseconds knownDuration() const;
    void seekTo(double value);
    void onDragStarted();
    void onDragEnded(double value);

    QString m_label;
    std::function<void(double)> m_onChanged;
    GlassSlider *m_slider = nullptr;
    double m_value = 0;
    double m_step = FocusableSeekBarTokens::defaultStep;
    bool m_dragging = false;
    std::optional<double> m_dragValue;
    QPointer<SeekBarScrubScope> m_dragScope;
};

}
