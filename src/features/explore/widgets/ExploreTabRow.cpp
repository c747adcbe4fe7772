/*
 * Turns a list of tab keys into a segmented control and the control's indexes back into keys. The
 * two flags settle the list once, at construction; the segments, the initial selection and the
 * selection handler share it, so an index means the same tab in all three. Callers deal in keys,
 * not indexes.
 */
#include "ExploreTabRow.h"

#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/KitSupport.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/controls/GlassSegmentedControl.h"

#include <QHBoxLayout>
#include <QHash>
#include <algorithm>
#include <utility>
#include <QtMath>

namespace zel {

ExploreTabRow::ExploreTabRow(const QString &selected, bool signedIn, bool showPodcasts,
                             std::function<void(const QString &)> onSelected, QWidget *parent)
    : QWidget(parent), m_tabs(tabs(signedIn, showPodcasts))
{
    setObjectName(QStringLiteral("explore-tab-row-box"));
    QList<GlassSegment> segments;
    for (const QString &tab : std::as_const(m_tabs))
        segments.append({.label = label(tab), .key = tab});
    m_control = new GlassSegmentedControl(std::move(segments), this);
    m_control->setObjectName(QStringLiteral("explore-tab-row"));
    // Between the search field and the toolbar: Up and Down go on to whatever lies
    // above or below along it, and come to it from anywhere along its line.
    FocusTree::markRow(m_control);
    DpadTraversalPolicy::markStrip(this);
    m_control->setLabel(appLocalizations().exploreTabsLabel);
    // indexOf gives -1 for a key not in the row, such as "you" when signed out; the max turns that
    // into 0, which is "discover" because tabs() puts it first. The signal is connected further
    // down, so this initial selection is not reported to onSelected.
    m_control->setSelectedIndex(std::max<int>(0, int(m_tabs.indexOf(selected))));
    // Text scale counts only between 1.0 and 1.3. At 0.8 the height stays 44; at 1.5 it is 44 *
    // 1.3 = 57.2, rounded up to 58. The minimum tap target wins when it is larger.
    const qreal scale = std::clamp(TextScale::of(this), 1.0, ExploreTabRowTokens::maxScale);
    m_control->setFixedHeight(qCeil(std::max(ExploreTabRowTokens::height * scale, minTapTargetOf(this))));
    connect(m_control, &GlassSegmentedControl::segmentSelected, this,
            [this, onSelected = std::move(onSelected)](int index) {
                if (onSelected && index >= 0 && index < m_tabs.size())
                    onSelected(m_tabs.at(index));
            });
    SectionFocusItem::tag(m_control, QStringLiteral("tabs"));
    setFocusProxy(m_control);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_control);
    // The stretch takes the leftover width, so the control sits at the leading edge.
    row->addStretch(1);
    SectionFocusScope::attach(this, QStringLiteral("explore:tabs"));
}

// The flags shift the positions: "tracks" is at index 2 when signed in and at 1 otherwise. An
// index is therefore valid only for the list it came from; keep the key to remember a tab across
// rebuilds.
QStringList ExploreTabRow::tabs(bool signedIn, bool showPodcasts)
{
    QStringList tabs{QStringLiteral("discover")};
    if (signedIn)
        tabs << QStringLiteral("you");
    tabs << QStringLiteral("tracks") << QStringLiteral("albums") << QStringLiteral("movies") << QStringLiteral("series")
         << QStringLiteral("artists");
    if (showPodcasts)
        tabs << QStringLiteral("podcasts");
    return tabs;
}

QString ExploreTabRow::label(const QString &tab)
{
    const AppLocalizations &l10n = appLocalizations();
    const QHash<QString, QString> labels{
        {QStringLiteral("discover"), l10n.exploreTabDiscover}, {QStringLiteral("you"), l10n.exploreTabYou},
        {QStringLiteral("tracks"), l10n.exploreTabTracks},     {QStringLiteral("albums"), l10n.exploreTabAlbums},
        {QStringLiteral("movies"), l10n.exploreTabMovies},     {QStringLiteral("series"), l10n.exploreTabSeries},
        {QStringLiteral("artists"), l10n.exploreTabArtists},   {QStringLiteral("podcasts"), l10n.exploreTabPodcasts}};
    return labels.value(tab, tab);
}

}
