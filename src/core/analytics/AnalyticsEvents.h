#pragma once

#include "platform/analytics/AnalyticsSink.h"

#include <QString>
#include <optional>

namespace zel {

enum class LibraryList { favorites, watchlist, follows };

enum class DownloadAnalyticsAction { start, complete, fail, remove };

// "download_start", "download_complete", "download_fail", "download_delete".
QString downloadAnalyticsEventName(DownloadAnalyticsAction action);

// "favorite_add" / "favorite_remove", "watchlist_…", "follow_…".
QString libraryChangeEvent(LibraryList list, bool added);

// A purchase as the checkout flow reports it.
struct CheckoutAnalytics {
    QString itemId;
    QString transactionId;
    std::optional<double> value;
    std::optional<QString> currency;

    // "transaction_id", then "value" and "currency" only when there is a value and the
    // currency, trimmed and upper-cased, is three letters.
    AnalyticsParameters parameters() const;
};

// "screen_name" (the template) and "screen_class" (its first segment; "home" for "/",
// "unmatched" for a segment that is a parameter).
AnalyticsParameters screenViewParams(const QString &routeTemplate);
AnalyticsParameters appReadyParams(bool cold, qint64 milliseconds);
AnalyticsParameters playbackStartedParams(bool cold, const QString &contentType, qint64 milliseconds);

}
