/*
 * Places up to two episode cards over the picture and cuts the widget's mask to their shapes.
 * setInputs() and resizeEvent() both lead to rebuild(), which either moves the existing cards or
 * replaces them. m_builtCompact links the two: it records the form the cards were built in, and
 * empty means they must be built again.
 */
#include "EpisodeNavSideCards.h"

#include "EpisodeNavMiniCard.h"

#include <QRegion>

namespace zel {

using SideTokens = EpisodeNavSideCardsTokens;

EpisodeNavSideCards::EpisodeNavSideCards(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("episode-nav-side-cards"));
    // Measured in layout coordinates whatever the language.
    setLayoutDirection(Qt::LeftToRight);
}

void EpisodeNavSideCards::setInputs(Inputs inputs)
{
    // Two absent episodes count as the same; two present ones are compared by id. Callbacks are
    // compared by presence alone, as two std::function values cannot be compared with each other.
    const auto sameEpisode = [](const std::optional<EpisodeLocation> &a, const std::optional<EpisodeLocation> &b) {
        return a.has_value() == b.has_value() && (!a || a->episode().id() == b->episode().id());
    };
    const bool same = sameEpisode(inputs.previous, m_inputs.previous) && sameEpisode(inputs.next, m_inputs.next)
                      && bool(inputs.onPrevious) == bool(m_inputs.onPrevious) && bool(inputs.onNext) == bool(m_inputs.onNext);
    // The comparison above has to come first, as this overwrites the old inputs.
    m_inputs = std::move(inputs);
    // Called on every position change: the cards are built again only when they change.
    if (!same)
        m_builtCompact.reset();
    rebuild();
}

void EpisodeNavSideCards::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void EpisodeNavSideCards::rebuild()
{
    // An empty optional equals neither true nor false, so a reset leads to the building branch. So
    // does crossing the width limit: going from 700 to 500 wide turns isCompact() from false to
    // true.
    if (m_builtCompact == isCompact()) {
        for (auto *card : findChildren<EpisodeNavMiniCard *>(Qt::FindDirectChildrenOnly)) {
            const bool next = card->objectName() == QLatin1String("episode-nav-next");
            const int inset = isCompact() ? SideTokens::chipInset : SideTokens::cardInset;
            const QSize size = card->sizeHint();
            // At 800 wide a next card of 168 lands at 800 - 16 - 168 = 616 and the previous one at
            // 16; at 500 wide the 196 chip lands at 500 - 12 - 196 = 292.
            card->setGeometry(next ? width() - inset - size.width() : inset, (height() - size.height()) / 2, size.width(),
                              size.height());
        }
    } else {
        // Deleted at once rather than later, so the searches by type below find just the new
        // cards.
        qDeleteAll(findChildren<EpisodeNavMiniCard *>(Qt::FindDirectChildrenOnly));
        m_builtCompact = isCompact();
        const auto add = [this](const EpisodeLocation &location, bool next, const std::function<void()> &onTap) {
            (new EpisodeNavMiniCard(location, next, onTap, isCompact(), this))->show();
        };
        if (!isCompact() && m_inputs.previous && m_inputs.onPrevious)
            add(*m_inputs.previous, false, m_inputs.onPrevious);
        if (m_inputs.next && m_inputs.onNext)
            add(*m_inputs.next, true, m_inputs.onNext);
        // Goes round once more to place the new cards and set the mask. It ends there because
        // m_builtCompact was set above and now matches.
        rebuild();
        return;
    }
    QRegion cards;
    for (auto *card : findChildren<EpisodeNavMiniCard *>(Qt::FindDirectChildrenOnly))
        cards += card->geometry();
    // Clicks outside the cards fall through to the surface (an empty mask would show all;
    // the owner hides the widget without cards).
    setMask(cards.isEmpty() ? QRegion(0, 0, 1, 1) : cards);
}

bool EpisodeNavSideCards::hasCards() const { return findChild<EpisodeNavMiniCard *>(QString(), Qt::FindDirectChildrenOnly); }

}
