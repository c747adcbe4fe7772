#include "EpisodeLookup.h"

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
    static const NoEpisodes none;
    return g_lookup ? *g_lookup : none;
}

void setEpisodeLookup(const EpisodeLookup *lookup) { g_lookup = lookup; }

}
