/*
 * Turns built cards into a thin stream of impression events: the rail id is cleaned first, a set
 * of rail and item pairs filters out repeats, and a random draw picks which new pairs are logged.
 */
#include "MediaImpressionSampler.h"

#include "AnalyticsService.h"
#include "base/ProcessServices.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace zel {

QString normalizeRailId(const QString &raw)
{
    // "Home:42:top_row" gives "top_row": the first part has a capital and the second has digits.
    static const QRegularExpression word(QStringLiteral("^[a-z_-]+$"));
    QStringList kept;
    for (const QString &part : raw.split(QLatin1Char(':'))) {
        if (!part.isEmpty() && part.size() <= 32 && word.match(part).hasMatch())
            kept << part;
    }
    return kept.isEmpty() ? QStringLiteral("rail") : kept.join(QLatin1Char(':'));
}

MediaImpressionSampler::MediaImpressionSampler(ServiceGetter service, RandomSource random)
    : m_service(std::move(service)), m_random(std::move(random))
{
    if (!m_random) {
        m_random = [generator = std::make_shared<QRandomGenerator>(QRandomGenerator::system()->generate())] {
            return generator->generateDouble();
        };
    }
}

void MediaImpressionSampler::onCardBuilt(const QString &contentType, const QString &itemId, int position,
                                         const QString &railId)
{
    const QString rail = normalizeRailId(railId);
    if (m_seenKeys.size() >= kKeyLimit)
        m_seenKeys.clear();
    // A cleaned rail id cannot contain a NUL, so different rail and item pairs cannot join into
    // the same key.
    const QString key = rail + QChar(u'\0') + itemId;
    if (m_seenKeys.contains(key))
        return;
    // Remembered before the draw, so a pair that loses it is not drawn again on the next rebuild.
    m_seenKeys.insert(key);
    if (m_random() >= kSampleRate)
        return;
    if (AnalyticsService *service = m_service ? m_service() : nullptr)
        service->logMediaImpression(contentType, position, rail);
}

MediaImpressionSampler &appImpressionSampler()
{
    return ProcessServices::get([] { return std::make_unique<MediaImpressionSampler>(appAnalytics); });
}

}
