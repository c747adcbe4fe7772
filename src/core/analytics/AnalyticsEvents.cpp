/*
 * Builds the names and parameter lists of analytics events as plain values, without sending
 * anything. The functions keep no state of their own, so the same input gives the same result and
 * AnalyticsService can call them in any order. Rules about odd input live here: negative
 * durations, incomplete prices and routes without a usable first segment are settled before an
 * event is logged.
 */
#include "AnalyticsEvents.h"

#include <QRegularExpression>
#include <algorithm>

namespace zel {

QString downloadAnalyticsEventName(DownloadAnalyticsAction action)
{
    // There is no default label, so a compiler can warn about a new action; remove leaves the
    // switch for the return below it.
    switch (action) {
    case DownloadAnalyticsAction::start:
        return QStringLiteral("download_start");
    case DownloadAnalyticsAction::complete:
        return QStringLiteral("download_complete");
    case DownloadAnalyticsAction::fail:
        return QStringLiteral("download_fail");
    case DownloadAnalyticsAction::remove:
        break;
    }
    return QStringLiteral("download_delete");
}

QString libraryChangeEvent(LibraryList list, bool added)
{
    QString stem = QStringLiteral("follow");
    if (list == LibraryList::favorites)
        stem = QStringLiteral("favorite");
    else if (list == LibraryList::watchlist)
        stem = QStringLiteral("watchlist");
    return stem + (added ? QStringLiteral("_add") : QStringLiteral("_remove"));
}

AnalyticsParameters CheckoutAnalytics::parameters() const
{
    static const QRegularExpression currencyCode(QStringLiteral("^[A-Z]{3}$"));
    AnalyticsParameters result{{QStringLiteral("transaction_id"), transactionId}};
    // An absent currency becomes an empty string, which the pattern rejects; " eur " becomes "EUR"
    // and passes.
    const QString code = currency.value_or(QString()).trimmed().toUpper();
    // Value and currency go together or not at all, so an amount is never sent without its unit.
    if (value && currencyCode.match(code).hasMatch()) {
        result.append({QStringLiteral("value"), *value});
        result.append({QStringLiteral("currency"), code});
    }
    return result;
}

AnalyticsParameters screenViewParams(const QString &routeTemplate)
{
    // Skipping empty parts leaves no segments for "/", and makes "movie" the first one of
    // "/movie/:id".
    const QStringList segments = routeTemplate.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString screenClass = segments.isEmpty() ? QStringLiteral("home") : segments.first();
    if (screenClass.startsWith(QLatin1Char(':')))
        screenClass = QStringLiteral("unmatched");
    return {{QStringLiteral("screen_name"), routeTemplate}, {QStringLiteral("screen_class"), screenClass}};
}

AnalyticsParameters appReadyParams(bool cold, qint64 milliseconds)
{
    // A negative duration is sent as 0: -5 becomes 0, 1200 stays.
    return {{QStringLiteral("fmr_ms"), std::max<qint64>(milliseconds, 0)}, {QStringLiteral("cold"), cold ? 1 : 0}};
}

AnalyticsParameters playbackStartedParams(bool cold, const QString &contentType, qint64 milliseconds)
{
    return {{QStringLiteral("content_type"), contentType},
            {QStringLiteral("latency_ms"), std::max<qint64>(milliseconds, 0)},
            {QStringLiteral("cold"), cold ? 1 : 0}};
}

}
