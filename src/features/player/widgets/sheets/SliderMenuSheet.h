#pragma once

#include "core/playback/PlaybackController.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

class GlassLabel;
class GlassSlider;

struct SliderMenuSheetTokens {
    static constexpr qreal titleSize = 17;
    static constexpr int sliderGap = 12;
    static constexpr int sliderPadding = 4;
    static constexpr double speedMin = PlaybackController::slowestSpeed;
    static constexpr double speedMax = PlaybackController::fastestSpeed;
    static constexpr int speedDivisions = 7;
};

// One slider in a sheet: the title, the formatted value (read out as it changes), and a
// white glass slider whose every move reaches `onChanged` at once, so the speed or the
// volume follows the thumb.
class SliderMenuSheet : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString title;
        double value = 0;
        std::function<QString(double)> format;
        std::function<void(double)> onChanged;
        double min = 0;
        double max = 1;
        std::optional<int> divisions;
    };
    explicit SliderMenuSheet(Setup setup, QWidget *parent = nullptr);

    double value() const { return m_value; }
    GlassSlider *slider() const { return m_slider; }
    QString shownValue() const;

    // The playback speed, 0.25 to 2 in steps of 0.25, and the volume, 0 to 100 %.
    static void showSpeed(QWidget *context, double current, std::function<void(double)> onSelect);
    static void showVolume(QWidget *context, double current, std::function<void(double)> onSelect);

private:
    QString formatted(double value) const;

    Setup m_setup;
    double m_value = 0.0;
    GlassLabel *m_shown = nullptr;
    GlassSlider *m_slider = nullptr;
};

}
