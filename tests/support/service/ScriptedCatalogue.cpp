/*
 * Answers HTTP requests for a small fixed set of titles, so that a client can be tested against
 * details, manifests and signed media addresses. The constructor builds the entries and registers
 * their routes. Detail, manifest and refresh answers then hand out addresses from signedAddress(),
 * and media() checks such an address before it serves bytes. The switches a test sets between
 * requests live in sets and hashes keyed by title id, and the handlers read them when a request
 * arrives, so a change affects later answers only. The request queries at the end read the
 * server's own record instead of keeping a second one.
 */
#include "ScriptedCatalogue.h"

#include "ScriptedService.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

namespace zel::test {
namespace {

// The lengths announced in the JSON. setMediaPace() also divides the file size by them, so a media
// file of another length would be sent at the wrong pace.
constexpr qint64 kSongMs = 60000;
constexpr qint64 kMovieMs = 30000;
// A slow body: 200 kB/s, in pieces this far apart.
constexpr qsizetype kSlowBytesPerSecond = 200 * 1024;
// At the slow rate a piece is 204800 * 20 / 1000 = 4096 bytes.
constexpr int kPieceMs = 20;
constexpr char kRefreshPath[] = "/downloads/refresh-url";

QByteArray compactJson(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

QJsonObject songJson(const CatalogueTitle &title)
{
    return {{"id", title.id}, {"title", title.name}, {"subtitle", "Lumen"}, {"duration_ms", kSongMs}, {"is_premium", false}};
}

QJsonObject movieJson(const CatalogueTitle &title, bool premium)
{
    return {{"id", title.id},          {"title", title.name}, {"genre", "Drama"},         {"year", 2024},
            {"description", "A film."}, {"duration_ms", kMovieMs}, {"is_premium", premium}};
}

QJsonObject episodeJson(const CatalogueTitle &title, int number)
{
    return {{"id", title.id}, {"number", number}, {"title", title.name}, {"duration_ms", kMovieMs}};
}

}

// The order of the addTitle() calls is the order of the cards in homeFeed(). The routes capture
// this, so the catalogue must live as long as the service can still call them.
ScriptedCatalogue::ScriptedCatalogue(ScriptedService &service, std::chrono::seconds addressLifetime)
    : m_service(service), m_addressLifetime(addressLifetime)
{
    // Four random 64-bit numbers in hex make the key, so an address signed by one catalogue does
    // not hold in another.
    for (int i = 0; i < 4; ++i)
        m_signingKey += QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QJsonArray albumSongs;
    for (const CatalogueTitle &title : ScriptedCatalogue::albumSongs) {
        // The two flags are onHome and ownAddress: these songs are reached through the album, and
        // their own detail answers carry no address.
        addTitle({title, QStringLiteral("song"), songJson(title), false, false});
        albumSongs.append(songJson(title));
    }
    addTitle({song, QStringLiteral("song"), songJson(song)});
    addTitle({album, QStringLiteral("album"),
              {{"id", album.id}, {"title", album.name}, {"artist_name", "Lumen"}, {"year", 2023}, {"songs", albumSongs}}});
    addTitle({movie, QStringLiteral("movie"), movieJson(movie, false)});
    addTitle({premiumMovie, QStringLiteral("movie"), movieJson(premiumMovie, true)});
    QJsonObject adultOnly = movieJson(adultMovie, false);
    // Taken from the card, so that the feed and the detail answer cannot disagree about the
    // rating.
    adultOnly.insert("content_rating", adultMovieCard().value("content_rating"));
    addTitle({adultMovie, QStringLiteral("movie"), adultOnly, false});
    QJsonArray episodes;
    for (const CatalogueTitle &title : seriesEpisodes) {
        // The number is worked out before the append, so the first episode gets 0 + 1 = 1 and the
        // second gets 2.
        episodes.append(episodeJson(title, int(episodes.size()) + 1));
        addTitle({title, QStringLiteral("episode"), episodes.last().toObject(), false, false});
    }
    // Starts from a film's fields, then drops the length, which a series does not announce, and
    // replaces the description.
    QJsonObject seriesDetails = movieJson(series, true);
    seriesDetails.remove("duration_ms");
    seriesDetails.insert("description", "A series.");
    seriesDetails.insert("seasons", QJsonArray{QJsonObject{{"number", 1}, {"episodes", episodes}}});
    addTitle({series, QStringLiteral("series"), seriesDetails, false, false});
    m_service.route(kRefreshPath, ScriptedService::Access::account,
                    [this](const RecordedRequest &request) { return refreshedDownloadAddress(request); });
}

// The handlers capture their own copy of the entry, so they do not depend on where m_entries keeps
// its elements when it grows.
void ScriptedCatalogue::addTitle(const Entry &entry)
{
    m_entries.append(entry);
    const QByteArray base = "/media/" + entry.title.id.toUtf8();
    m_service.route(base, ScriptedService::Access::anyone,
                    [this, entry](const RecordedRequest &request) { return details(entry, request); });
    if (!hasMedia(entry))
        return;
    m_service.route(base + "/playback", ScriptedService::Access::anyone,
                    [this, entry](const RecordedRequest &) { return manifest(entry); });
    // Registered on the server directly, not through the service with an access level: the
    // signature in the query is what admits a media request.
    m_service.server().route(mediaPath(entry), [this, entry](const RecordedRequest &request) { return media(entry, request); });
}

QJsonObject ScriptedCatalogue::adultMovieCard()
{
    return {{"id", adultMovie.id},
            {"title", adultMovie.name},
            {"content_type", "movie"},
            {"content_rating", QJsonObject{{"age_rating", 18}, {"is_adult_only", true}}}};
}

QJsonObject ScriptedCatalogue::seriesCard()
{
    return {{"id", series.id}, {"title", series.name}, {"content_type", "series"}, {"is_premium", true}};
}

QJsonObject ScriptedCatalogue::homeFeed() const
{
    QJsonArray items;
    for (const Entry &entry : m_entries) {
        if (!entry.onHome)
            continue;
        // Details without an "is_premium" field, such as the album's, read as false here.
        items.append(QJsonObject{{"id", entry.title.id},
                                 {"title", entry.title.name},
                                 {"content_type", entry.contentType},
                                 {"is_premium", entry.details.value("is_premium").toBool()}});
    }
    return {{"sections", QJsonArray{QJsonObject{{"id", "fresh"}, {"title", ScriptedService::homeRailTitle}, {"items", items}}}}};
}

// The type in the query must name the entry's kind, with "track" also accepted for a song. A
// missing or different type gets 404, even when the id exists.
ScriptedResponse ScriptedCatalogue::details(const Entry &entry, const RecordedRequest &request)
{
    const QString type = request.query().queryItemValue(QStringLiteral("type"));
    const bool matches = type == entry.contentType || (type == QLatin1String("track") && entry.contentType == QLatin1String("song"));
    if (!matches)
        return ScriptedResponse::json(R"({"message":"Not found."})", 404);
    // Addresses go into a copy, so the stored details stay unsigned and the next answer gets fresh
    // ones.
    QJsonObject answer = entry.details;
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(m_addressLifetime.count());
    if (entry.ownAddress)
        answer.insert("stream_url", signedAddress(entry, expiry).toString());
    if (answer.contains("seasons"))
        answer.insert("seasons", seasonsWithAddresses(answer.value("seasons").toArray(), expiry));
    return ScriptedResponse::json(compactJson(answer));
}

// Rebuilds the arrays from the inside out, because toObject() and toArray() return copies: a
// changed episode must be put back into its season, and the season into the result.
QJsonArray ScriptedCatalogue::seasonsWithAddresses(const QJsonArray &seasons, const QDateTime &expiry)
{
    QJsonArray signedSeasons;
    for (const QJsonValue &seasonValue : seasons) {
        QJsonObject season = seasonValue.toObject();
        QJsonArray episodes;
        for (const QJsonValue &episodeValue : season.value("episodes").toArray()) {
            QJsonObject episode = episodeValue.toObject();
            if (const Entry *own = find(episode.value("id").toString()))
                episode.insert("stream_url", signedAddress(*own, expiry).toString());
            episodes.append(episode);
        }
        season.insert("episodes", episodes);
        signedSeasons.append(season);
    }
    return signedSeasons;
}

// The stream limit is tested before premium, so when both apply the client sees
// STREAM_LIMIT_EXCEEDED.
ScriptedResponse ScriptedCatalogue::manifest(const Entry &entry)
{
    if (m_streamLimitReached)
        return ScriptedResponse::json(R"({"code":"STREAM_LIMIT_EXCEEDED","message":"Too many devices are streaming."})", 403);
    if (m_premiumEnded && entry.details.value("is_premium").toBool())
        return ScriptedResponse::json(R"({"code":"PREMIUM_REQUIRED","message":"Premium is required."})", 403);
    // A lifetime set for this title wins over the usual one. It applies to manifests only; detail
    // and refresh answers keep m_addressLifetime.
    const std::chrono::seconds lifetime = m_manifestLifetimes.value(entry.title.id, m_addressLifetime);
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(lifetime.count());
    const bool video = isVideo(entry);
    QJsonObject variant{{"url", signedAddress(entry, expiry).toString()},
                        {"quality", "hd"},
                        {"mime_type", video ? "video/mp4" : "audio/ogg"}};
    if (video) {
        variant.insert("width", 160);
        variant.insert("height", 120);
    } else {
        variant.insert("bitrate_kbps", 160);
    }
    // The same file is offered for download, with its own address.
    const QJsonObject download{{"url", signedAddress(entry, expiry).toString()}, {"quality", "hd"}};
    const QJsonObject data{{"variants", QJsonArray{variant}},
                           {"downloadable", true},
                           {"download", QJsonObject{{"qualities", QJsonArray{download}}}},
                           {"expires_at", expiry.toString(Qt::ISODate)}};
    return ScriptedResponse::json(compactJson({{"data", data}}));
}

// The number n goes up with each address, across all titles, so two addresses signed for the same
// file in the same second still differ. It also lets revokeAddresses() tell older addresses from
// newer ones.
QUrl ScriptedCatalogue::signedAddress(const Entry &entry, const QDateTime &expiry)
{
    const QByteArray path = mediaPath(entry);
    const QByteArray expires = QByteArray::number(expiry.toSecsSinceEpoch());
    const QByteArray nonce = QByteArray::number(++m_issued);
    QUrl url = m_service.server().baseUrl();
    url.setPath(QString::fromUtf8(path));
    url.setQuery(QStringLiteral("expires=%1&n=%2&signature=%3")
                     .arg(QString::fromLatin1(expires), QString::fromLatin1(nonce),
                          QString::fromLatin1(signature(path, expires, nonce))));
    return url;
}

ScriptedResponse ScriptedCatalogue::media(const Entry &entry, const RecordedRequest &request)
{
    // Comes before the address check, so a withheld title answers 404 whatever the signature, and
    // the request is not counted as refused.
    if (m_withheld.contains(entry.title.id))
        return ScriptedResponse::withStatus(404);
    const QUrlQuery query = request.query();
    const QByteArray expires = query.queryItemValue(QStringLiteral("expires")).toLatin1();
    const QByteArray nonce = query.queryItemValue(QStringLiteral("n")).toLatin1();
    const QByteArray sig = query.queryItemValue(QStringLiteral("signature")).toLatin1();
    // The signature is compared first, so the number and the time are only read from values this
    // catalogue signed. An address expiring at second 1000 is still good at 999 and refused at
    // 1000.
    const bool holds = !sig.isEmpty() && sig == signature(mediaPath(entry), expires, nonce) && !m_revokedSignatures.contains(sig)
                       && nonce.toInt() > m_revokedUpTo.value(entry.title.id)
                       && QDateTime::currentSecsSinceEpoch() < expires.toLongLong();
    if (!holds) {
        ++m_refused;
        return ScriptedResponse::withStatus(403);
    }
    const QByteArray content = contentFor(entry);
    // The etag depends on the kind alone, for example "movie-1" in quotes, so a client that
    // resumes with If-Range under a newly signed address still gets its range.
    ScriptedResponse response = staticFileResponse(request, content, '"' + entry.contentType.toUtf8() + "-1\"");
    if (const qsizetype rate = m_mediaRates.value(entry.title.id); rate > 0) {
        response.trickleMs = kPieceMs;
        // At least one byte, since a low rate rounds down to nothing: 30 bytes a second gives 30 *
        // 20 / 1000 = 0.
        response.trickleBytes = std::max<qsizetype>(1, rate * kPieceMs / 1000);
    }
    // remove() tells whether the title was marked and clears the mark, so one call to
    // holdNextMedia() holds one answer. A request refused above leaves the hold and the cut
    // waiting.
    response.held = m_holds.remove(entry.title.id);
    if (const auto cut = m_cuts.constFind(entry.title.id); cut != m_cuts.cend()) {
        // Withdraws just the address used here; others already handed out for the title go on
        // working.
        if (cut->revokes)
            m_revokedSignatures.insert(sig);
        // The cut is a position in the file, not in the body: for 900 bytes it is 300, so a range
        // starting at 200 carries at most 100 bytes.
        cutShort(response, content, cut->indexOnly ? MediaFixtures::mediaDataOffset(content) : content.size() / 3);
        m_cuts.erase(cut);
    }
    return response;
}

// A body that is not a JSON object yields an empty id, which matches no entry and ends in the same
// 404 as an unknown title, one without media, or a method other than POST.
ScriptedResponse ScriptedCatalogue::refreshedDownloadAddress(const RecordedRequest &request)
{
    const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
    const Entry *entry = find(asked.value(QLatin1String("media_id")).toString());
    if (request.method != "POST" || !entry || !hasMedia(*entry))
        return ScriptedResponse::json(R"({"message":"Not found."})", 404);
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(m_addressLifetime.count());
    return ScriptedResponse::json(compactJson({{"url", signedAddress(*entry, expiry).toString()}}));
}

int ScriptedCatalogue::downloadAddressRefreshes() const { return m_service.server().count(kRefreshPath); }

int ScriptedCatalogue::manifestRequests(const QString &titleId) const
{
    return m_service.server().count("/media/" + titleId.toUtf8() + "/playback");
}

// The pointer leads into m_entries and stays valid because entries are added only during
// construction. Null means an unknown id.
const ScriptedCatalogue::Entry *ScriptedCatalogue::find(const QString &titleId) const
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.title.id == titleId; });
    return entry == m_entries.end() ? nullptr : &*entry;
}

QString ScriptedCatalogue::nameOf(const QString &titleId) const
{
    const Entry *entry = find(titleId);
    return entry ? entry->title.name : QString();
}

QList<RecordedRequest> ScriptedCatalogue::mediaRequests(const QString &titleId) const
{
    const Entry *entry = find(titleId);
    QList<RecordedRequest> asked;
    for (const RecordedRequest &request : m_service.server().requests()) {
        // Compares the path without its query, so requests with refused or expired addresses are
        // included.
        if (entry && request.path() == mediaPath(*entry))
            asked << request;
    }
    return asked;
}

QStringList ScriptedCatalogue::mediaAddressesAsked(const QString &titleId) const
{
    QStringList addresses;
    for (const RecordedRequest &request : mediaRequests(titleId)) {
        // The whole target with its query, so several range requests to one signed address count
        // once, while a newly signed address counts again.
        const QString address = QString::fromUtf8(request.target);
        if (!addresses.contains(address))
            addresses << address;
    }
    return addresses;
}

// Shares m_mediaRates with setMediaPace(): the later call wins, and turning slow off also removes
// a pace set there.
void ScriptedCatalogue::setSlowMedia(const QString &titleId, bool slow)
{
    if (slow)
        m_mediaRates.insert(titleId, kSlowBytesPerSecond);
    else
        m_mediaRates.remove(titleId);
}

void ScriptedCatalogue::setMediaPace(const QString &titleId, double timesPlayingRate)
{
    const Entry *entry = find(titleId);
    if (!entry)
        return;
    const qint64 lengthMs = isVideo(*entry) ? kMovieMs : kSongMs;
    // A 300000-byte film of 30000 ms plays at 10000 bytes a second; at 1.5 times that the rate is
    // 15000, sent as 300 bytes every 20 ms. A result of 0 leaves the answers unpaced.
    m_mediaRates.insert(titleId, qsizetype(double(contentFor(*entry).size()) * 1000.0 / lengthMs * timesPlayingRate));
}

void ScriptedCatalogue::setManifestLifetime(const QString &titleId, std::chrono::seconds lifetime)
{
    m_manifestLifetimes.insert(titleId, lifetime);
}

// If 7 addresses have been issued so far, this title's numbers up to 7 are refused and 8 holds.
// The count covers all titles, but the limit is stored for this one alone.
void ScriptedCatalogue::revokeAddresses(const QString &titleId) { m_revokedUpTo.insert(titleId, m_issued); }

QByteArray ScriptedCatalogue::mediaContent(const QString &titleId)
{
    const Entry *entry = find(titleId);
    return entry ? contentFor(*entry) : QByteArray();
}

// The path is signed too, so an address for one title cannot be used for another. The separators
// keep the parts from running together, as "12" and "3" would with "1" and "23".
QByteArray ScriptedCatalogue::signature(const QByteArray &path, const QByteArray &expires, const QByteArray &nonce) const
{
    return QMessageAuthenticationCode::hash(path + '|' + expires + '|' + nonce, m_signingKey, QCryptographicHash::Sha256)
        .toHex();
}

// Cached by kind, so all films and episodes share one file's bytes and all songs another's. A file
// that cannot be opened is remembered as empty content.
QByteArray ScriptedCatalogue::contentFor(const Entry &entry)
{
    const bool video = isVideo(entry);
    const QString kind = video ? QStringLiteral("video") : QStringLiteral("audio");
    const auto known = m_contents.constFind(kind);
    if (known != m_contents.cend())
        return *known;
    QFile file(video ? m_media.movieFile() : m_media.longAudioFile());
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_contents.insert(kind, content);
    return content;
}

// Gives "/files/m1.mp4" for a film and "/files/t1.ogg" for a song. Route, signature and request
// lookup all use this one form, so they must change together.
QByteArray ScriptedCatalogue::mediaPath(const Entry &entry)
{
    return "/files/" + entry.title.id.toUtf8() + (isVideo(entry) ? ".mp4" : ".ogg");
}

// Excludes the two container kinds, so a new kind counts as having media, and gets playback and
// media routes, unless it is added here.
bool ScriptedCatalogue::hasMedia(const Entry &entry)
{
    return entry.contentType != QLatin1String("album") && entry.contentType != QLatin1String("series");
}

bool ScriptedCatalogue::isVideo(const Entry &entry)
{
    return entry.contentType == QLatin1String("movie") || entry.contentType == QLatin1String("episode");
}

}
