/*
 * Runs PIN entry as a small state machine. Keypad and keyboard both go through pressDigit and
 * pressBackspace, which edit m_digits, and the fourth digit hands the entry to the submit
 * callback. The result leads to the accepted state, an error text or a timed lock. After a change
 * to this state, refresh copies it into the dots and the status label, so new state has to be
 * followed by that call too.
 */
#include "ProfilePinPad.h"

#include "base/Clock.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/GlassSemantics.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {

struct PinDotsTokens {
    static constexpr qreal diameter = 14;
    static constexpr qreal gap = 16;
    static constexpr qreal borderWidth = 1.5;
    static constexpr qreal emptyAlpha = 0.35;
    static constexpr qreal successSize = 28;
    // Leaves room for the success mark of 28, so the pad keeps its height when the mark replaces
    // the dots.
    static constexpr int height = 32;
};

// The entered digits as filled dots, or the success mark.
class PinDots : public QWidget {
public:
    PinDots() { setFixedHeight(PinDotsTokens::height); }
    void setState(int filled, bool success)
    {
        m_filled = filled;
        m_success = success;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using T = PinDotsTokens;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = GlassTheme::of(this).onSurface;
        const QPointF centre = QRectF(rect()).center();
        if (m_success) {
            const QRectF box(centre.x() - T::successSize / 2, centre.y() - T::successSize / 2, T::successSize, T::successSize);
            GlassGlyphs::paint(painter, GlassGlyph::check, box, ink);
            return;
        }
        // Four dots and three gaps make 4 * 14 + 3 * 16 = 104, so the row starts 52 left of the
        // centre.
        const qreal total = 4 * T::diameter + 3 * T::gap;
        for (int i = 0; i < 4; ++i) {
            // Dots fill in reading order.
            const int slot = layoutDirection() == Qt::RightToLeft ? 3 - i : i;
            const QRectF dot(centre.x() - total / 2 + slot * (T::diameter + T::gap), centre.y() - T::diameter / 2,
                             T::diameter, T::diameter);
            QColor edge = ink;
            if (i >= m_filled)
                edge.setAlphaF(T::emptyAlpha);
            painter.setPen(QPen(edge, T::borderWidth));
            painter.setBrush(i < m_filled ? QBrush(ink) : Qt::NoBrush);
            // The pen is centred on the outline, so the circle shrinks by half its width, 0.75, on
            // each side to keep the stroke inside the dot.
            painter.drawEllipse(dot.adjusted(T::borderWidth / 2, T::borderWidth / 2, -T::borderWidth / 2, -T::borderWidth / 2));
        }
    }

private:
    int m_filled = 0;
    bool m_success = false;
};

namespace {

using PadTokens = ProfilePinPadTokens;
using std::chrono::milliseconds;

// The key is made without a parent; the pad becomes its parent once the grid joins the column
// layout.
AppButton *pinKey(const QString &label, const QString &name)
{
    auto *key = new AppButton(label);
    key->setObjectName(name);
    key->setFixedWidth(PadTokens::keyWidth);
    return key;
}

}

ProfilePinPad::ProfilePinPad(const QString &subtitle, Submit submit, bool showsSuccess,
                             std::optional<milliseconds> lock, QWidget *parent)
    : QWidget(parent), m_submit(std::move(submit)), m_showsSuccess(showsSuccess),
      m_subtitle(new GlassLabel(subtitle, PadTokens::subtitleSize)), m_dots(new PinDots),
      m_status(new GlassLabel(QString(), PadTokens::statusSize))
{
    const AppLocalizations &l10n = appLocalizations();
    // Not a stop of its own: typed digits reach it from whichever key has focus.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(PadTokens::sectionGap);

    m_subtitle->setAlpha(PadTokens::subtitleAlpha);
    m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_subtitle->setLines(GlassLabel::Lines::wrap);
    column->addWidget(m_subtitle);
    column->addWidget(m_dots);
    m_status->setObjectName(QLatin1String(statusName));
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_status->setLines(GlassLabel::Lines::wrap);
    column->addWidget(m_status);

    auto *keys = new QGridLayout;
    keys->setSpacing(PadTokens::keyGap);
    for (int digit = 0; digit <= 9; ++digit) {
        AppButton *key = pinKey(localizeDigits(QString::number(digit), l10n), QLatin1String(digitNamePrefix) + QString::number(digit));
        key->setOnPressed([this, digit] { pressDigit(digit); });
        // 1 to 9 fill three rows of three and 0 sits below the middle column: 6 goes to row 5 / 3
        // = 1, column 5 % 3 = 2.
        if (digit == 0)
            keys->addWidget(key, 3, 1);
        else
            keys->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    auto *backspace = new AppIconButton(GlassGlyph::chevronBack, l10n.buttonDelete);
    backspace->setObjectName(QLatin1String(backspaceName));
    backspace->setMirroredInRightToLeft(true);
    backspace->setOnPressed([this] { pressBackspace(); });
    keys->addWidget(backspace, 3, 2, Qt::AlignCenter);
    column->addLayout(keys);
    column->setAlignment(keys, Qt::AlignHCenter);

    auto *cancel = new AppButton(l10n.profilePinCancel);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setStyle(AppButtonStyle::plain);
    cancel->setOnPressed([this] { emit cancelled(); });
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    if (lock)
        startLock(*lock);
    refresh();
}

// Defined here because the header only declares ClockTimer, and the unique_ptr members need the
// full type to delete it.
ProfilePinPad::~ProfilePinPad() = default;

void ProfilePinPad::setSubtitle(const QString &subtitle) { m_subtitle->setText(subtitle); }

QString ProfilePinPad::statusText() const { return m_status->text(); }

QString ProfilePinPad::countdownText(milliseconds remaining)
{
    // Adding 999 before dividing rounds up: 1 ms shows as 0:01 and 61,500 ms as 1:02, while a
    // negative time counts as 0:00. Minutes are not split into hours, so 3,600 seconds read 60:00.
    const qint64 seconds = (std::max<qint64>(remaining.count(), 0) + 999) / 1000;
    const QString text = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return localizeDigits(text, appLocalizations());
}

// m_accepted is never set back, so an accepted pad ignores input for good, while a lock ends once
// tickLock clears m_lockLeft.
bool ProfilePinPad::acceptsInput() const { return !m_accepted && !m_lockLeft; }

void ProfilePinPad::pressDigit(int digit)
{
    if (!acceptsInput() || m_digits.size() >= 4)
        return;
    // Kept as an ASCII digit whatever digits the language shows, so digit must be 0 to 9.
    m_digits.append(QChar(u'0' + digit));
    m_error.clear();
    refresh();
    if (m_digits.size() == 4)
        submitEntry();
}

void ProfilePinPad::pressBackspace()
{
    if (!acceptsInput() || m_digits.isEmpty())
        return;
    m_digits.chop(1);
    m_error.clear();
    refresh();
}

// Calls the callback synchronously and clears the entry only afterwards, because the callback is
// handed m_digits itself by reference. The entry is emptied whatever the outcome, so a retry
// starts from four empty dots.
void ProfilePinPad::submitEntry()
{
    const PinPadResult result = m_submit(m_digits);
    m_digits.clear();
    if (std::holds_alternative<PinPadAccepted>(result)) {
        m_accepted = true;
        refresh();
        if (!m_showsSuccess) {
            // Comes last, since a handler may close the pad.
            emit accepted();
            return;
        }
        // Here the signal comes from the timer, 450 ms later, so that the success mark can be
        // seen; input is already off.
        m_successTimer = appClock().createTimer();
        connect(m_successTimer.get(), &ClockTimer::timeout, this, &ProfilePinPad::accepted);
        m_successTimer->start(PadTokens::successHold);
    } else if (const auto *rejected = std::get_if<PinPadRejected>(&result)) {
        // The message may be empty: the pad then just asks for another entry, with no error shown
        // or announced.
        m_error = rejected->message;
        refresh();
        if (!m_error.isEmpty())
            GlassSemantics::announce(m_status);
    } else {
        // A lock-out with no time left is raised to one second, so the countdown starts at 0:01
        // and not at 0:00.
        startLock(std::max<milliseconds>(std::get<PinPadLocked>(result).remaining, PadTokens::shortestLock));
    }
}

void ProfilePinPad::startLock(milliseconds remaining)
{
    m_lockLeft = remaining;
    m_lockTimer = appClock().createTimer();
    connect(m_lockTimer.get(), &ClockTimer::timeout, this, &ProfilePinPad::tickLock);
    m_lockTimer->start(PadTokens::tick, true);
    refresh();
}

// Time is counted in ticks, not read from the clock: 2,500 ms shows 0:03, 0:02 and 0:01, and the
// third tick ends the lock.
void ProfilePinPad::tickLock()
{
    if (!m_lockLeft)
        return;
    *m_lockLeft -= PadTokens::tick;
    if (m_lockLeft->count() <= 0) {
        m_lockLeft.reset();
        // The timer is stopped but not destroyed, because this slot runs from that timer's own
        // timeout signal.
        m_lockTimer->stop();
    }
    refresh();
}

void ProfilePinPad::refresh()
{
    m_dots->setState(int(m_digits.size()), m_accepted && m_showsSuccess);
    // A running lock takes the status line ahead of any error text.
    if (m_lockLeft)
        m_status->setText(appLocalizations().profilePinLocked(countdownText(*m_lockLeft)));
    else
        m_status->setText(m_error);
}

void ProfilePinPad::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        pressBackspace();
        return;
    }
    // isDigit takes the decimal digits of other scripts too, and digitValue turns them into 0 to
    // 9: an Arabic-Indic three enters 3.
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).digitValue() >= 0) {
        pressDigit(text.at(0).digitValue());
        return;
    }
    // Other keys go to QWidget, which by default ignores them so that a parent can act on them.
    // Digits and Backspace end here even during a lock.
    QWidget::keyPressEvent(event);
}

}
