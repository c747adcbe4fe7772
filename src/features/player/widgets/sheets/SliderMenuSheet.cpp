/*
 * Shows a titled slider with its value as text, used for playback speed and volume. A Setup
 * carries the range, the starting value, the formatter and the callback, so the widget knows
 * nothing of what it adjusts. Moving the slider updates the stored value, then the text, then
 * calls the callback. The two static functions fill in a Setup and open it in a bottom sheet.
 */
#include "SliderMenuSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/controls/AppSlider.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace zel {
namespace {

// "85%", or "۸۵٪" in Persian digits and sign.
QString volumePercentText(double volume)
{
    const AppLocalizations &l10n = appLocalizations();
    // Volume is a fraction and is rounded to the nearest whole percent: 0.846 becomes 84.6 and
    // shows as 85.
    return localizeDigits(QString::number(std::lround(volume * 100)), l10n) + (l10n.isPersian() ? u'٪' : u'%');
}

void showSliderSheet(QWidget *context, SliderMenuSheet::Setup setup, const QString &what)
{
    // The setup is captured by copy, so the factory does not depend on this function's arguments
    // still being there when it runs.
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(context, [setup] { return new SliderMenuSheet(setup); });
    startReportingFailure(std::move(sheet), what);
}

}

// m_value is read from m_setup, not from the moved-from parameter. This relies on m_setup being
// declared before m_value in the class.
SliderMenuSheet::SliderMenuSheet(Setup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_value(m_setup.value),
      m_shown(new GlassLabel(QString(), SliderMenuSheetTokens::titleSize)), m_slider(new AppSlider)
{
    setObjectName(QStringLiteral("slider-menu-sheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SliderMenuSheetTokens::sliderGap);
    auto *row = new QHBoxLayout;
    row->addWidget(new GlassLabel(m_setup.title, SliderMenuSheetTokens::titleSize, QFont::DemiBold), 1);
    m_shown->setObjectName(QStringLiteral("slider-menu-value"));
    row->addWidget(m_shown);
    column->addLayout(row);
    m_slider->setRange(m_setup.min, m_setup.max);
    if (m_setup.divisions)
        m_slider->setDivisions(*m_setup.divisions);
    // The level keeps the kit's accent (a white one vanishes on the light theme's sheet).
    // Low to high runs left to right in both languages, as on the seek bar: the same
    // arrow turns speed, volume and position the same way.
    m_slider->setLayoutDirection(Qt::LeftToRight);
    // Set after the range and divisions it has to fit, and before valueChanged is connected below,
    // so opening the sheet does not call onChanged with the starting value.
    m_slider->setValue(m_value);
    m_slider->setLabel(m_setup.title);
    m_slider->setValueText([this](double value) { return formatted(value); });
    auto *padded = new QHBoxLayout;
    padded->setContentsMargins(SliderMenuSheetTokens::sliderPadding, 0, SliderMenuSheetTokens::sliderPadding, 0);
    padded->addWidget(m_slider);
    column->addLayout(padded);
    // The first text is set by hand because the connection that keeps it current is only made
    // next.
    m_shown->setText(shownValue());
    connect(m_slider, &GlassSlider::valueChanged, this, [this](double value) {
        m_value = value;
        m_shown->setText(shownValue());
        if (m_setup.onChanged)
            m_setup.onChanged(value);
    });
    // Focus given to the sheet's widget lands on the slider, so the keys work on it directly.
    setFocusProxy(m_slider);
}

QString SliderMenuSheet::shownValue() const { return formatted(m_value); }

QString SliderMenuSheet::formatted(double value) const
{
    // Without a formatter the plain number is shown. The label and the slider's value text both
    // come through here, so they agree.
    return m_setup.format ? m_setup.format(value) : QString::number(value);
}

// Seven divisions over the range of 0.25 to 2 give steps of 1.75 / 7 = 0.25.
void SliderMenuSheet::showSpeed(QWidget *context, double current, std::function<void(double)> onSelect)
{
    showSliderSheet(context,
                    {appLocalizations().playerSpeedTitle, current,
                     [](double speed) { return appLocalizations().speedMenuValue(speed); }, std::move(onSelect),
                     SliderMenuSheetTokens::speedMin, SliderMenuSheetTokens::speedMax, SliderMenuSheetTokens::speedDivisions},
                    QStringLiteral("speed sheet"));
}

// No divisions are given, so setDivisions is not called and no steps are imposed here.
void SliderMenuSheet::showVolume(QWidget *context, double current, std::function<void(double)> onSelect)
{
    showSliderSheet(context,
                    {appLocalizations().playerVolume, current,
                     [](double volume) { return volumePercentText(volume); }, std::move(onSelect),
                     0.0, 1.0, std::nullopt},
                    QStringLiteral("volume sheet"));
}

}
