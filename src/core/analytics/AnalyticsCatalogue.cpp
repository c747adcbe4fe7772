// The events the application sends: one operation per event, parameters in the order
// they are listed.
#include "AnalyticsService.h"

namespace zel {
namespace {

// Wraps one item in a list, since logEvent takes a list of items even when an event concerns a
// single one.
QList<AnalyticsItem> catalogueItem(const QString &itemId, const QString &contentType)
{
    return {AnalyticsItem{itemId, contentType}};
}

// One spelling of the key for the events built here; playbackStartedParams writes the same key
// itself, so a rename has to cover both.
QString contentTypeKey() { return QStringLiteral("content_type"); }

}

void AnalyticsService::logSearch(const QString &tab, int termLength)
{
    // Takes the length of the search term and not its text, so what was typed is not part of the
    // event; "nl" goes out as a constant 0.
    logEvent(QStringLiteral("search"),
             {{QStringLiteral("search_term_len"), termLength}, {QStringLiteral("tab"), tab}, {QStringLiteral("nl"), 0}});
}

void AnalyticsService::logSearchResultSelected(const QString &contentType, int position, const QString &tab)
{
    logEvent(QStringLiteral("search_result_selected"),
             {{QStringLiteral("position"), position}, {QStringLiteral("tab"), tab}, {contentTypeKey(), contentType}});
}

void AnalyticsService::logViewItem(const QString &itemId, const QString &contentType)
{
    // The content type goes out twice: as a parameter of the event and inside the item.
    logEvent(QStringLiteral("view_item"), {{contentTypeKey(), contentType}}, catalogueItem(itemId, contentType));
}

void AnalyticsService::logLibraryChange(bool added, const QString &itemId, const QString &contentType, LibraryList list)
{
    // The name depends on both arguments: favorites with added true gives "favorite_add", follows
    // with added false gives "follow_remove".
    logEvent(libraryChangeEvent(list, added), {{contentTypeKey(), contentType}}, catalogueItem(itemId, contentType));
}

void AnalyticsService::logScreenView(const QString &routeTemplate)
{
    // A template "/movie/:id" goes out whole as the screen name, with "movie" as the screen class.
    logEvent(QStringLiteral("screen_view"), screenViewParams(routeTemplate));
}

void AnalyticsService::logNavigationError(const QString &routeTemplate)
{
    logEvent(QStringLiteral("navigation_error"), {{QStringLiteral("route_template"), routeTemplate}});
}

void AnalyticsService::logDownload(DownloadAnalyticsAction action, const QString &contentType,
                                   const std::optional<QString> &code)
{
    AnalyticsParameters parameters{{contentTypeKey(), contentType}};
    // The code follows the content type only when the caller gave one; otherwise the event has a
    // single parameter rather than an empty code.
    if (code)
        parameters.append({QStringLiteral("code"), *code});
    logEvent(downloadAnalyticsEventName(action), parameters);
}

void AnalyticsService::logPlayRequested(const QString &itemId, const QString &contentType)
{
    logEvent(QStringLiteral("play_requested"), {{contentTypeKey(), contentType}}, catalogueItem(itemId, contentType));
}

void AnalyticsService::logPlaybackFailed(const QString &code, const QString &itemId, const QString &contentType)
{
    logEvent(QStringLiteral("playback_failed"), {{contentTypeKey(), contentType}, {QStringLiteral("code"), code}},
             catalogueItem(itemId, contentType));
}

void AnalyticsService::logPlaybackStarted(bool cold, const QString &itemId, const QString &contentType,
                                          qint64 latencyMs)
{
    // playbackStartedParams raises a negative latency to 0, so the value sent can differ from the
    // one passed in.
    logEvent(QStringLiteral("playback_started"), playbackStartedParams(cold, contentType, latencyMs),
             catalogueItem(itemId, contentType));
}

void AnalyticsService::logAppReady(bool cold, qint64 milliseconds)
{
    logEvent(QStringLiteral("app_ready"), appReadyParams(cold, milliseconds));
}

void AnalyticsService::logMediaImpression(const QString &contentType, int position, const QString &railId)
{
    logEvent(QStringLiteral("media_impression"),
             {{QStringLiteral("rail_id"), railId}, {QStringLiteral("position"), position}, {contentTypeKey(), contentType}});
}

void AnalyticsService::logLogin(const QString &method)
{
    logEvent(QStringLiteral("login"), {{QStringLiteral("method"), method}});
}

void AnalyticsService::logSignUp(const QString &method)
{
    logEvent(QStringLiteral("sign_up"), {{QStringLiteral("method"), method}});
}

void AnalyticsService::logBeginCheckout(const CheckoutAnalytics &checkout)
{
    // The item carries no content type, as CheckoutAnalytics has none; parameters() decides
    // whether value and currency go along.
    logEvent(QStringLiteral("begin_checkout"), checkout.parameters(), {AnalyticsItem{checkout.itemId, std::nullopt}});
}

void AnalyticsService::logPurchase(const CheckoutAnalytics &checkout)
{
    // Built from the same parameters as "begin_checkout", so one CheckoutAnalytics passed to both
    // gives events that share a transaction id.
    logEvent(QStringLiteral("purchase"), checkout.parameters(), {AnalyticsItem{checkout.itemId, std::nullopt}});
}

void AnalyticsService::logBootstrapEvent(const QString &name, const AnalyticsParameters &parameters)
{
    // Sends no items, and the name comes from the caller instead of being fixed here.
    logEvent(name, parameters);
}

}
