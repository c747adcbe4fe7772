#pragma once

#include "core/widgets/pages/GlassSectionHeader.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;

namespace zel {

class MediaItem;

struct DetailSectionTokens {
    static constexpr int gapAbove = 28;
    static constexpr int headerPadding = 16;
    static constexpr int gapAfterHeader = 12;
    static constexpr int railCardWidth = 140;
    static constexpr int railPadding = 16;
    static constexpr qreal metaAlpha = 0.6;
    static constexpr qreal metaSize = 14;
    static constexpr int metaBadgeGap = 6;
    static constexpr int emptyNoteGap = 20;
    static constexpr qreal emptyIconSize = 36;
    static constexpr qreal emptyIconAlpha = 0.3;
    static constexpr qreal emptyTextAlpha = 0.54;
    static constexpr int chipSpacing = 8;
    static constexpr qreal synopsisSize = 15;
    static constexpr qreal synopsisAlpha = 0.7;
};

// A titled block of a detail page: 28 above, the section header (padded 16 on both
// sides), 12, then the child. The header shows its action only with a label and an action.
QWidget *detailSection(const QString &title, QWidget *child, const QString &actionLabel = QString(),
                       std::function<void()> onAction = nullptr,
                       SectionHeaderActionRole role = SectionHeaderActionRole::link);

// A section holding a horizontal rail of 140-wide cards (shape from the first item's
// kind); the rail is the focus section `key`. Cards open their item, play through the
// card play action, and a right click previews where the preview sheet is installed.
QWidget *detailRail(const QString &title, const QList<MediaItem> &items, const QString &key);

// The parts that are not blank, trimmed and joined by " · " on one faint line, then the
// explicit mark when asked for, from the row's start: where it sits is its holder's choice.
QWidget *metaLine(const QStringList &parts, bool isExplicit = false);

// The "Synopsis" section of a title: its description wrapped, in the description's own
// direction.
QWidget *synopsisSection(const QString &description);

// The tracklist of an album without tracks: its meta line, then "No tracks yet".
QWidget *emptyTracklist(QWidget *meta);

// A centred faint icon over a faint note (empty episodes, no top songs).
QWidget *detailEmptyNote(GlassGlyph glyph, const QString &text);

// The child with 16 on both sides and `top` above; nothing for no child.
QWidget *detailPadded(QWidget *child, int top);

// One chip per advisory, wrapped; nothing for none.
QWidget *advisoryChips(const QStringList &advisories);

}
