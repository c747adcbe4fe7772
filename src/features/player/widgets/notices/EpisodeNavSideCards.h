#pragma once

#include "core/playback/series/SeriesNavigation.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

struct EpisodeNavSideCardsTokens {
    static constexpr int cardsFromWidth = 600;
    static constexpr int cardInset = 16;
    static constexpr int chipInset = 12;
};

// The episodes around the current one over the picture near its end. From 600 wide: the
// previous episode's card at the left edge and the next one's at the right, centred
// vertically; narrower: only the next episode, as a chip at the right edge. Left to
// right in both languages. Only the cards take clicks; the rest reaches the surface.
class EpisodeNavSideCards : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<EpisodeLocation> previous;
        std::optional<EpisodeLocation> next;
        std::function<void()> onPrevious;
        std::function<void()> onNext;
    };

    explicit EpisodeNavSideCards(QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    bool isCompact() const { return width() < EpisodeNavSideCardsTokens::cardsFromWidth; }
    bool hasCards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    Inputs m_inputs;
    std::optional<bool> m_builtCompact;
};

}
