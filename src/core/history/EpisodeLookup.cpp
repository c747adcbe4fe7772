/*
 * Gives out the installed episode lookup, or one that knows no episode.
 */
#include "EpisodeLookup.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

class NoEpisodes final : public EpisodeLookup {
public:
    std::optional<QString> seriesIdOf(const QString &) const override { return std::nullopt; }
    std::optional<MediaItem> episodeItem(const QString &) const override { return std::nullopt; }
};

const EpisodeLookup *g_lookup = nullptr;

}

const EpisodeLookup &episodeLookup()
{
    if (g_lookup)
        return *g_lookup;
    return ProcessServices::get([] { return std::make_unique<NoEpisodes>(); });
}

// The pointer is not owned: the lookup must outlive its use here and in the stores that hold a
// reference to it.
void setEpisodeLookup(const EpisodeLookup *lookup) { g_lookup = lookup; }

}
