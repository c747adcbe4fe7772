#pragma once

#include <QSet>
#include <QString>
#include <functional>

namespace zel {

class AnalyticsService;

// A rail id fit for analytics: its ":"-separated parts that are lower-case words of at
// most 32 characters; "rail" when none is.
QString normalizeRailId(const QString &raw);

// Samples which cards users are shown: the first time a card of an item is built in a
// rail, it is reported as "media_impression" with a probability of 10 %. Each rail and
// item pair has that one chance (until 5000 pairs were seen and the memory starts over).
class MediaImpressionSampler {
public:
    static constexpr double kSampleRate = 0.1;
    static constexpr qsizetype kKeyLimit = 5000;

    using RandomSource = std::function<double()>; // uniform in [0, 1)
    using ServiceGetter = std::function<AnalyticsService *()>;

    explicit MediaImpressionSampler(ServiceGetter service, RandomSource random = {});

    void onCardBuilt(const QString &contentType, const QString &itemId, int position, const QString &railId);

private:
    ServiceGetter m_service;
    RandomSource m_random;
    QSet<QString> m_seenKeys;
};

MediaImpressionSampler &appImpressionSampler();

}
