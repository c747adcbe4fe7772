/*
 * Lets the viewer pick another episode from a series, with season chips above a list of rows. The
 * constructor builds the chips once, then both it and a chip press go through setSeasonIndex,
 * which marks the chosen chip and has the list rebuilt for that season. Rows ask the progress
 * callback for a fraction when they are built, so later progress shows only after another rebuild.
 * A clicked row reports its location and closes the enclosing overlay.
 */
#include "EpisodePickerSheet.h"

#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/FlowLayout.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/painting/GlassTheme.h"
#include "PlayerSheetList.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

using PickerTokens = EpisodePickerSheetTokens;

// One episode: its state icon, "E<n> · title", and a thin bar while partly seen.
class EpisodePickerRow final : public AppListTile {
public:
    // Progress is a fraction of the episode: with the 0.9 threshold, 0.9 itself gives a check,
    // while 0.89 still gives the play glyph.
    EpisodePickerRow(const Episode &episode, double progress) : AppListTile(QString()), m_progress(progress)
    {
        const AppLocalizations &l10n = appLocalizations();
        setText(l10n.playerEpisodeRow(localizeDigits(QString::number(episode.episodeNumber()), l10n), episode.title()));
        setLeadingGlyph(progress >= PickerTokens::watched ? GlassGlyph::check : GlassGlyph::play);
    }

    // Both bounds are strict, so an unseen episode (0) and one that already has its check (0.9 or
    // more) draw no bar.
    bool showsProgress() const { return m_progress > 0 && m_progress < PickerTokens::watched; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        AppListTile::paintEvent(event);
        if (!showsProgress())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassTheme theme = GlassTheme::of(this);
        // The bar lies 4 pixels above the row's bottom edge and is inset by the tile's own
        // horizontal padding on both sides.
        const QRectF track(GlassListTileTokens::paddingHorizontal, height() - PickerTokens::progressHeight - 4,
                           width() - 2 * GlassListTileTokens::paddingHorizontal, PickerTokens::progressHeight);
        QPainterPath clip;
        clip.addRoundedRect(track, PickerTokens::progressRadius, PickerTokens::progressRadius);
        painter.setClipPath(clip);
        painter.fillRect(track, GlassTheme::withAlpha(theme.onSurface, 0.2));
        // The fill is a share of the track: 300 wide at progress 0.4 gives 120. In right-to-left
        // layouts it is moved to end at the track's right edge, so it grows from the right. The
        // rounded clip set above shapes both track and fill.
        QRectF fill = track;
        fill.setWidth(track.width() * m_progress);
        if (layoutDirection() == Qt::RightToLeft)
            fill.moveRight(track.right());
        painter.fillRect(fill, theme.accent);
    }

private:
    double m_progress = 0.0;
};

}

EpisodePickerSheet::EpisodePickerSheet(EpisodeLocation location, ProgressFor progressFor, OnPick onPick, QWidget *parent)
    : QWidget(parent), m_location(std::move(location)), m_progressFor(std::move(progressFor)), m_onPick(std::move(onPick)),
      m_seasonIndex(m_location.seasonIndex), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("episode-picker-sheet"));
    const AppLocalizations &l10n = appLocalizations();
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(PickerTokens::listGap);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, PickerTokens::chipSpacing);
    const QList<Season> &seasons = m_location.series.seasons();
    for (qsizetype index = 0; index < seasons.size(); ++index) {
        auto *chip = new AppChip(l10n.playerSeason(localizeDigits(QString::number(seasons[index].number()), l10n)));
        chip->setObjectName(QStringLiteral("episode-picker-season-%1").arg(index));
        chip->setOnPressed([this, index] { setSeasonIndex(index); });
        flow->addWidget(chip);
    }
    m_column->addWidget(chips);
    // Runs last because it selects among the chips made above and adds the first list below them.
    setSeasonIndex(m_seasonIndex);
}

void EpisodePickerSheet::show(QWidget *context, const EpisodeLocation &location, ProgressFor progressFor, OnPick onPick)
{
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(
        context,
        [&] { return new EpisodePickerSheet(location, std::move(progressFor), std::move(onPick)); },
        appLocalizations().playerEpisodes);
    startReportingFailure(std::move(sheet), QStringLiteral("episode picker"));
}

// The index must name an existing season, since rebuildList reads it with at(). Chips are matched
// by the index in their object name, so that name must keep the format the constructor gives it.
void EpisodePickerSheet::setSeasonIndex(qsizetype index)
{
    m_seasonIndex = index;
    for (AppChip *chip : findChildren<AppChip *>())
        chip->setSelected(chip->objectName() == QStringLiteral("episode-picker-season-%1").arg(index));
    rebuildList();
}

void EpisodePickerSheet::rebuildList()
{
    // On the first call the pointer is null and the delete does nothing. Later the old list goes
    // at once, which is fine for a chip press because the chips live outside the list.
    delete m_list;
    auto *rows = new GlassGroupedSection;
    SectionFocusScope::attach(rows, QStringLiteral("episode-picker-s%1").arg(m_seasonIndex));
    const QList<Episode> &episodes = m_location.series.seasons().at(m_seasonIndex).episodes();
    for (qsizetype index = 0; index < episodes.size(); ++index) {
        auto *row = new EpisodePickerRow(episodes[index], m_progressFor ? m_progressFor(episodes[index].id()) : 0.0);
        row->setObjectName(QStringLiteral("episode-picker-row-%1").arg(index));
        // m_seasonIndex is read at click time but still matches these rows, because changing the
        // season replaces them. The pick is reported before the overlay closes.
        connect(row, &QAbstractButton::clicked, this, [this, row, index] {
            const EpisodeLocation picked{m_location.series, m_seasonIndex, index};
            if (m_onPick)
                m_onPick(picked);
            GlassOverlayEntry::closeEnclosing(row);
        });
        rows->addRow(row);
    }
    m_list = new PlayerSheetList(rows);
    m_column->addWidget(m_list);
}

}
