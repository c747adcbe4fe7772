/*
 * Turns a set of playback inputs into a row of buttons and keeps those widgets alive from one set
 * to the next. The constructor and setInputs() store the inputs and call rebuild(), which walks
 * the roles in reading order, lets addButton() find or create each widget by object name, and
 * retires the ones no longer wanted. m_buttons holds the current row in that order, and place()
 * and sizeHint() both measure from it. place() runs again on each resize, since the gap depends on
 * the width.
 */
#include "TransportRow.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/KitSupport.h"
#include "features/player/data/PlayerMeasures.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QResizeEvent>
#include <QScrollArea>

namespace zel {
namespace {

// Shuffle and repeat read as selected while on.
void markTransportSelected(AppIconButton *button, bool selected)
{
    // addButton() may hand back a button kept from the last rebuild, so the state is written for
    // off as well as on; otherwise a kept button would stay selected.
    button->setCheckable(true);
    button->setChecked(selected);
}

}

TransportRow::TransportRow(TransportRowInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_strip(new QWidget(this))
{
    setObjectName(QStringLiteral("player-transport-row"));
    setLayoutDirection(Qt::LeftToRight);
    rebuild();
}

// Replaces the whole set, not just the fields that differ: a callback left empty here takes its
// shuffle, stop or repeat button away even if the last inputs had one.
void TransportRow::setInputs(TransportRowInputs inputs)
{
    // Rebuilding would drop keyboard focus from the button that holds it: only the
    // buttons' looks and actions change while the same set of buttons shows.
    m_inputs = std::move(inputs);
    rebuild();
}

// Gives null when the role is not in the row. Retired buttons lose their name in rebuild(), so
// they are not found while they wait to be deleted.
AppIconButton *TransportRow::button(const QString &role) const
{
    return m_strip->findChild<AppIconButton *>(QStringLiteral("player-transport-") + role);
}

// Reuses the strip's button of that name or makes one, then writes everything that can differ
// between rebuilds. An empty onPressed disables the button. The order of calls is the order on
// screen, because each call appends to m_buttons.
AppIconButton *TransportRow::addButton(const QString &role, GlassGlyph glyph, const QString &label,
                                       std::function<void()> onPressed)
{
    const QString key = QStringLiteral("player-transport-") + role;
    AppIconButton *button = m_strip->findChild<AppIconButton *>(key, Qt::FindDirectChildrenOnly);
    if (!button) {
        button = new AppIconButton(glyph, label, m_strip);
        button->setObjectName(key);
    }
    button->setGlyph(glyph);
    button->setLabel(label);
    button->setEnabled(bool(onPressed));
    button->setOnPressed(std::move(onPressed));
    // A child made after its parent is already on screen stays hidden until it is shown.
    button->show();
    m_buttons.append(button);
    return button;
}

void TransportRow::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    const TransportRowInputs &in = m_inputs;
    // Kept so that the loop near the end can tell which widgets this pass did not pick up again.
    const QList<AppIconButton *> previousButtons = m_buttons;
    m_buttons.clear();
    const bool video = in.kind == MediaKind::movie || in.kind == MediaKind::series;
    const std::optional<PlayerSkipAmounts> skips = playerSkipAmountsFor(in.kind);

    if (in.onShuffle) {
        const bool on = in.shuffle.value_or(false);
        addButton(QStringLiteral("shuffle"), GlassGlyph::shuffle, on ? l10n.playerShuffleOn : l10n.playerShuffleOff,
                  in.onShuffle);
        markTransportSelected(button(QStringLiteral("shuffle")), on);
    }
    // Films get no previous or next, and a series gets them only while an episode plays; other
    // kinds have them even without a callback, then disabled.
    if (in.kind != MediaKind::movie && (in.kind != MediaKind::series || in.isEpisode))
        addButton(QStringLiteral("previous"), GlassGlyph::skipPrevious,
                  in.kind == MediaKind::series ? l10n.playerPreviousEpisode : l10n.playerPrevious, in.onPrevious);
    if (skips && in.onSeekBy)
        addButton(QStringLiteral("rewind"), GlassGlyph::replay, l10n.playerRewind,
                  [seek = in.onSeekBy, back = skips->back] { seek(back); });
    AppIconButton *play = addButton(QStringLiteral("play-pause"), in.isPlaying ? GlassGlyph::pause : GlassGlyph::play,
                                    in.isPlaying ? l10n.playerPause : l10n.playerPlay, in.onToggle);
    play->setStyle(AppIconButtonStyle::prominent);
    play->setSize(AppButtonSize::large);
    ModalFocus::takeFirstFocus(play);
    if (skips && in.onSeekBy)
        addButton(QStringLiteral("forward"), GlassGlyph::forward, l10n.playerFastForward,
                  [seek = in.onSeekBy, forward = skips->forward] { seek(forward); });
    if (in.kind != MediaKind::movie && (in.kind != MediaKind::series || in.isEpisode))
        addButton(QStringLiteral("next"), GlassGlyph::skipNext,
                  in.kind == MediaKind::series ? l10n.playerNextEpisode : l10n.playerNext, in.onNext);
    if (video && in.onStop)
        addButton(QStringLiteral("stop"), GlassGlyph::stop, l10n.playerStopPlayback, in.onStop);
    // Off and all share one glyph and differ by the selected state and the label; one has its own
    // glyph. A missing mode counts as off.
    if (in.onRepeat) {
        const RepeatMode mode = in.repeatMode.value_or(RepeatMode::off);
        const QString label = mode == RepeatMode::one ? l10n.playerRepeatOne
                              : mode == RepeatMode::all ? l10n.playerRepeatAll
                                                        : l10n.playerRepeatOff;
        addButton(QStringLiteral("repeat"), mode == RepeatMode::one ? GlassGlyph::repeatOne : GlassGlyph::repeat, label,
                  in.onRepeat);
        markTransportSelected(button(QStringLiteral("repeat")), mode != RepeatMode::off);
    }
    for (AppIconButton *old : previousButtons) {
        if (!m_buttons.contains(old)) {
            // It may be the button being pressed: it goes once its press is over.
            old->hide();
            // deleteLater() leaves the widget in the strip until the event loop runs. With its
            // name still set, a rebuild before then would find it in addButton() and put a button
            // about to be deleted back in the row.
            old->setObjectName(QString());
            old->deleteLater();
        }
    }
    // Focus moves through the buttons left to right.
    for (qsizetype i = 1; i < m_buttons.size(); ++i)
        QWidget::setTabOrder(m_buttons[i - 1], m_buttons[i]);
    // A changed set of buttons brings no resize event by itself, so the new row is laid out here.
    place();
}

// The width wanted when no limit is given. With buttons 40, 56 and 40 wide and a gap of 20 it is
// 136 + 2 * 20 = 176; an empty row has no gaps and gives 0.
QSize TransportRow::sizeHint() const
{
    const int n = int(m_buttons.size());
    const double gap = transportRowGap(n, minTapTargetOf(this), std::nullopt, m_inputs.spacing);
    int width = 0;
    int height = 0;
    for (const AppIconButton *button : m_buttons) {
        width += button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    return {int(width + gap * std::max(0, n - 1)), height};
}

void TransportRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TransportRow::place()
{
    const int n = int(m_buttons.size());
    const double gap = transportRowGap(n, minTapTargetOf(this), double(width()), m_inputs.spacing);
    int total = 0;
    int height = 0;
    for (const AppIconButton *button : m_buttons) {
        total += button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    // In a width of 400 a total of 300 starts at x = 50; in a width of 250 it starts at 0. The
    // steps below use the gap cut to a whole number, so the buttons never pass this total: four
    // gaps of 10.5 count 42 here and take 40.
    total += int(gap * std::max(0, n - 1));
    // Centred when it fits; otherwise it starts at the left edge (scrolled by focus).
    int x = std::max(0, (width() - total) / 2);
    for (AppIconButton *button : m_buttons) {
        const QSize size = button->sizeHint();
        button->setGeometry(x, (height - size.height()) / 2, size.width(), size.height());
        x += size.width() + int(gap);
    }
    // The strip is at least as wide as its buttons, so a row that is too wide keeps its full
    // length beyond this widget's edge instead of squeezing the buttons.
    m_strip->setGeometry(0, std::max(0, (this->height() - height) / 2), std::max(total, width()), height);
}

}
