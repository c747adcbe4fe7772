/*
 * Keeps the two recommendation lists of a page and makes widgets from them on request, for either
 * layout. The constructor filters the second list once, so both layouts show the same titles. Each
 * build call creates new widgets and leaves the stored lists unchanged; the caller has to place
 * them.
 */
#include "AudioRecommendationRails.h"

#include "DetailLayout.h"
#include "DetailSections.h"
#include "RelatedTileList.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

namespace zel {

// The filter reads the member m_related, since the parameter has been moved from by then. This
// needs m_related to stay declared before m_fans, as members are initialised in that order.
AudioRecommendationRails::AudioRecommendationRails(QString keyPrefix, QList<MediaItem> related,
                                                   const QList<MediaItem> &fansAlsoLike)
    : m_prefix(std::move(keyPrefix)), m_related(std::move(related)),
      m_fans(fansAlsoLikeWithoutRelated(fansAlsoLike, m_related))
{
}

QList<QWidget *> AudioRecommendationRails::buildMobile() const
{
    const AppLocalizations &l10n = appLocalizations();
    QList<QWidget *> rails;
    if (!m_related.isEmpty())
        rails << detailRail(l10n.detailRelated, m_related, m_prefix + QStringLiteral(":related"));
    if (!m_fans.isEmpty())
        rails << detailRail(l10n.detailUsersAlsoLiked, m_fans, m_prefix + QStringLiteral(":users-also-liked"));
    return rails;
}

QList<QWidget *> AudioRecommendationRails::buildDesktopSide() const
{
    const AppLocalizations &l10n = appLocalizations();
    QList<QWidget *> lists;
    // The keys end in "-side" here, so a list in the side column has a different key from its rail
    // in the single column.
    if (!m_related.isEmpty())
        lists << detailSection(l10n.detailRelated,
                               relatedTileList(m_related, m_prefix + QStringLiteral(":related-side")));
    if (!m_fans.isEmpty())
        lists << detailSection(l10n.detailUsersAlsoLiked,
                               relatedTileList(m_fans, m_prefix + QStringLiteral(":users-also-liked-side")));
    return lists;
}

}
