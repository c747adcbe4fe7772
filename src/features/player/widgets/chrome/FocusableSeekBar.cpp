/*
 * Wraps a slider in a focusable widget that turns drags, arrow keys and accessibility requests
 * into seeks reported through m_onChanged. The playing position comes in through setValue() as a
 * fraction from 0 to 1, while m_dragValue, when set, overrides it in shownValue(). Drags run from
 * onDragStarted() to onDragEnded(); keys and assistive tools go through seekTo() instead. The
 * enclosing SeekBarScrubScope supplies the duration and hears when a drag starts and ends.
 */
#include "FocusableSeekBar.h"

#include "core/focus/FocusTree.h"
#include "core/focus/InputModality.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/DurationFormatting.h"
#include "features/player/controllers/SeekBarScrubScope.h"
#include "features/player/data/PlayerMeasures.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassSlider.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace zel {

FocusableSeekBar::FocusableSeekBar(const QString &label, std::function<void(double)> onChanged, QWidget *parent)
    : QWidget(parent), m_label(label), m_onChanged(std::move(onChanged)), m_slider(new GlassSlider(this))
{
    setObjectName(QStringLiteral("player-seek-bar"));
    setFocusPolicy(Qt::StrongFocus);
    // It spans its row: an arrow up or down from anything above or below stops on it.
    FocusTree::markWide(this);
    // Time runs left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);
    // The bar itself takes the focus, so that arrow keys reach keyPressEvent() here and not the
    // inner slider.
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setActiveColour(Qt::white);
    m_slider->setLabel(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(FocusableSeekBarTokens::padding, FocusableSeekBarTokens::padding,
                               FocusableSeekBarTokens::padding, FocusableSeekBarTokens::padding);
    layout->addWidget(m_slider);
    connect(m_slider, &GlassSlider::dragStarted, this, &FocusableSeekBar::onDragStarted);
    // The slider's changes count only during a drag; those caused by setValue() or seekTo() must
    // not leave an override in m_dragValue.
    connect(m_slider, &GlassSlider::valueChanged, this, [this](double value) {
        if (m_dragging)
            m_dragValue = value;
    });
    connect(m_slider, &GlassSlider::dragEnded, this, &FocusableSeekBar::onDragEnded);
}

// m_dragScope is a QPointer, so a scope destroyed before the bar reads as null here and is
// skipped.
FocusableSeekBar::~FocusableSeekBar()
{
    // A drag cut short by the bar going away still ends for the scope.
    if (m_dragging && m_dragScope)
        m_dragScope->scrubEnded();
}

void FocusableSeekBar::setValue(double value)
{
    // Compared before m_value is overwritten. After a drop at 0.7 from position 0.2, a repeated
    // 0.2 keeps the thumb at 0.7, and the first different position releases it. During a drag the
    // override stays, so position updates don't pull the thumb from under the pointer.
    if (value != m_value && !m_dragging)
        m_dragValue.reset();
    m_value = value;
    m_slider->setValue(shownValue());
}

double FocusableSeekBar::shownValue() const { return m_dragValue.value_or(m_value); }

QSize FocusableSeekBar::sizeHint() const
{
    return m_slider->sizeHint() + QSize(2 * FocusableSeekBarTokens::padding, 2 * FocusableSeekBarTokens::padding);
}

double FocusableSeekBar::stepFraction() const
{
    const SeekBarScrubScope *scope = SeekBarScrubScope::of(this);
    return scope ? seekBarStep(scope->duration(), m_step) : m_step;
}

void FocusableSeekBar::onDragStarted()
{
    m_dragging = true;
    m_dragValue = m_value;
    // The scope is remembered so that the one told of the start is also the one told of the end,
    // even if the bar gets a new parent in between.
    m_dragScope = SeekBarScrubScope::of(this);
    if (m_dragScope)
        m_dragScope->scrubStarted();
}

void FocusableSeekBar::onDragEnded(double value)
{
    // An end without a start is ignored, so it neither seeks nor reports to a scope.
    if (!m_dragging)
        return;
    // Cleared before the callback runs, so a setValue() made from inside it can already release
    // the dropped value.
    m_dragging = false;
    m_dragValue = value;
    m_slider->setValue(value);
    if (m_onChanged)
        m_onChanged(value);
    if (m_dragScope)
        m_dragScope->scrubEnded();
    m_dragScope.clear();
}

bool FocusableSeekBar::event(QEvent *event)
{
    // Left and Right are the bar's own: directional focus leaves them alone.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent() handles, instead of triggering a shortcut bound to it.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void FocusableSeekBar::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Right && key != Qt::Key_Left) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double step = key == Qt::Key_Right ? stepFraction() : -stepFraction();
    // Steps start from what the thumb shows, so a press just after a drop continues from the
    // dropped value.
    seekTo(shownValue() + step);
    event->accept();
}

void FocusableSeekBar::seekTo(double value)
{
    // Steps past either end stop there: 0.98 + 0.05 becomes 1. Only the slider moves here; m_value
    // waits for the next setValue().
    const double target = std::clamp(value, 0.0, 1.0);
    m_slider->setValue(target);
    if (m_onChanged)
        m_onChanged(target);
    GlassSemantics::notifyValueChanged(this);
}

std::chrono::microseconds FocusableSeekBar::knownDuration() const
{
    const SeekBarScrubScope *scope = SeekBarScrubScope::of(this);
    // A missing scope and a negative duration both become zero, the one value callers have to test
    // for.
    return scope ? std::max(scope->duration(), std::chrono::microseconds(0)) : std::chrono::microseconds(0);
}

void FocusableSeekBar::setSemanticsValue(double value)
{
    const double seconds = std::chrono::duration<double>(knownDuration()).count();
    // Undoes the scaling of semanticsValue(): with 120 s known, 30 means 30 / 120 = 0.25. Without
    // a duration the value is already a fraction. seekTo() clamps whatever results.
    seekTo(seconds > 0 ? value / seconds : value);
}

std::optional<SemanticsValue> FocusableSeekBar::semanticsValue() const
{
    const std::chrono::microseconds duration = knownDuration();
    if (duration.count() == 0)
        return SemanticsValue{shownValue(), 0, 1, stepFraction(), {}};
    // In seconds, so that a reader that reads the number alone still reads a time.
    const double seconds = std::chrono::duration<double>(duration).count();
    const AppLocalizations &l10n = appLocalizations();
    // For example 0.25 of 120,000,000 µs gives 30,000,000 µs, spoken as the elapsed time.
    const auto elapsed = std::chrono::microseconds(qRound64(shownValue() * double(duration.count())));
    return SemanticsValue{shownValue() * seconds, 0, seconds, stepFraction() * seconds,
                          l10n.playerSeekValue(formatTrackDuration(elapsed, l10n), formatTrackDuration(duration, l10n))};
}

void FocusableSeekBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void FocusableSeekBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void FocusableSeekBar::paintEvent(QPaintEvent *)
{
    // The focus frame shows only while the keyboard drives focus.
    if (!hasFocus() || !InputModality::instance().isKeyDriven())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    // A pen 2 wide reaches 1 to each side of its path, so insetting by 1 keeps the whole stroke
    // inside the widget. It fits in the padding of 4 around the slider.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), FocusableSeekBarTokens::focusRadius,
                            FocusableSeekBarTokens::focusRadius);
}

}
