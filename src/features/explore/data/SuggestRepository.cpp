/*
 * Offers suggestions for a typed text, from the built-in catalogue or from the service. The
 * built-in path first finds out who is watching, then collects matching titles that profile may
 * see and fills up with genres. The remote path sends the text and the limit and decodes the
 * answer. Callers get either through the process-wide slot, which falls back to the built-in
 * repository.
 */
#include "SuggestRepository.h"

#include "BuiltInExploreCatalogue.h"
#include "base/ProcessServices.h"
#include "core/data/DemoCatalog.h"
#include "core/network/ApiClient.h"
#include "core/utils/ServiceSlot.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ContentRestriction.h"
#include "platform/router/Location.h"

namespace zel {
namespace {

ServiceSlot<SuggestRepository> &suggestSlot()
{
    return ProcessServices::get([] { return std::make_unique<ServiceSlot<SuggestRepository>>(); });
}

// The word a suggestion uses for a kind: songs are tracks and artists are people.
QString suggestKindWord(MediaKind kind)
{
    switch (kind) {
    case MediaKind::song: return QStringLiteral("track");
    case MediaKind::artist: return QStringLiteral("person");
    default: return mediaKindName(kind);
    }
}

QList<SuggestItem> builtInSuggestions(const QString &text, const std::optional<Profile> &profile)
{
    // Blank text matches every title, so it gives the first titles of the catalogue up to the
    // limit.
    const QString query = text.trimmed().toLower();
    QList<SuggestItem> suggestions;
    for (const MediaItem &item : filterItemsForProfile(allCatalogItems(), profile)) {
        // Checked before each append, so the list never exceeds the limit. Genres only get the
        // places titles leave: after 6 titles, at most 2 genres fit.
        if (suggestions.size() >= SuggestRepository::kLimit)
            return suggestions;
        if (item.title().toLower().contains(query))
            suggestions.append({item.id(), suggestKindWord(item.kind()), item.title(), item.subtitle(), item.artworkUrl(),
                                SuggestType::media, std::nullopt});
    }
    for (const QString &genre : built_in_explore::genreNamesInOrder()) {
        if (suggestions.size() >= SuggestRepository::kLimit)
            break;
        // A genre suggestion has no item id; its slug is what identifies it.
        if (genre.toLower().contains(query))
            suggestions.append({QString(), QStringLiteral("genre"), genre, QString(), std::nullopt, SuggestType::genre,
                                built_in_explore::slugOf(genre)});
    }
    return suggestions;
}

}

// The default is put in here so that suggest can call the resolver without testing for an empty
// one.
SuggestRepository::SuggestRepository(ViewerContext::ProfileResolver resolveProfile)
    : m_resolveProfile(resolveProfile ? std::move(resolveProfile) : ViewerContext::ProfileResolver(resolveActiveProfile))
{
}

QCoro::Task<QList<SuggestItem>> SuggestRepository::suggest(QString query) const
{
    QCoro::Task<std::optional<Profile>> lookup = m_resolveProfile();
    // Stays empty when the lookup fails with an AppException, so suggestions still appear. Other
    // exception types are not caught and leave through the task.
    std::optional<Profile> profile;
    try {
        profile = co_await std::move(lookup);
    } catch (const AppException &) {
        // An unknown viewer is offered what a restricted one is, as the results show.
    }
    co_return builtInSuggestions(query, profile);
}

QCoro::Task<QList<SuggestItem>> RemoteSuggestRepository::suggest(QString query) const
{
    const QString path = QStringLiteral("/search/suggest?")
                         + encodeQuery({{QStringLiteral("q"), query}, {QStringLiteral("limit"), QString::number(kLimit)}});
    QCoro::Task<QJsonObject> request = m_client.get(path);
    const QJsonObject response = co_await std::move(request);
    co_return SuggestItem::listFromResponse(response);
}

SuggestRepository &suggestRepositoryOrBuiltIn()
{
    return suggestSlot().orElse(ProcessServices::get([] { return std::make_unique<SuggestRepository>(); }));
}

void initAppSuggestRepository()
{
    suggestSlot().fillOnce([] { return std::make_unique<RemoteSuggestRepository>(appApiClient()); });
}

void setAppSuggestRepository(SuggestRepository *repository) { suggestSlot().set(repository); }

}
