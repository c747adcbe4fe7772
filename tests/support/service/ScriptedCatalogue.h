#pragma once

#include "LoopbackServer.h"
#include "MediaFixtures.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <chrono>

namespace zel::test {

class ScriptedService;

// One title of the scripted catalogue: its id and the title its pages and cards show.
struct CatalogueTitle {
    QString id;
    QString name;
};

// The catalogue side of the scripted service: a few titles with their detail answers
// ("/media/<id>?type=<kind>"), their playback manifests ("/media/<id>/playback", which
// also offer the file for download) and their media, made with ffmpeg when first asked
// for; a series has no manifest of its own, its episodes have theirs. A manifest (and the detail answer of a
// song or film, as its own "stream_url") hands out a media address signed for a while,
// with a signature of its own each time ("expires" and "signature" in the query); the
// media route answers byte ranges (Range, If-Range, 206) and refuses with 403 an address
// whose time has run out or whose signature does not hold. POST "/downloads/refresh-url"
// signs a new address of the media for a download whose address was refused.
class ScriptedCatalogue {
public:
    static inline const CatalogueTitle song{QStringLiteral("t1"), QStringLiteral("Night Drive")};
    // An album of two songs, which play from their manifests only.
    static inline const CatalogueTitle album{QStringLiteral("a1"), QStringLiteral("Blue Hours")};
    static inline const CatalogueTitle albumSongs[] = {{QStringLiteral("t2"), QStringLiteral("Morning Tide")},
                                                      {QStringLiteral("t3"), QStringLiteral("Low Sun")}};
    static inline const CatalogueTitle movie{QStringLiteral("m1"), QStringLiteral("Harbour Lights")};
    // A film for premium members only.
    static inline const CatalogueTitle premiumMovie{QStringLiteral("m2"), QStringLiteral("Gold Coast")};
    // A free film for adults only, on no rail of the catalogue's feed.
    static inline const CatalogueTitle adultMovie{QStringLiteral("m3"), QStringLiteral("Deep Water")};
    // A series for premium members, on no rail of the catalogue's feed: one season of
    // two episodes, which play and download as films do.
    static inline const CatalogueTitle series{QStringLiteral("s1"), QStringLiteral("Salt Road")};
    static inline const CatalogueTitle seriesEpisodes[] = {{QStringLiteral("s1e1"), QStringLiteral("The Crossing")},
                                                          {QStringLiteral("s1e2"), QStringLiteral("Dry Wells")}};

    // The card of the adults-only film, as a feed lists it.
    static QJsonObject adultMovieCard();
    // The card of the series, as a feed lists it.
    static QJsonObject seriesCard();

    // Registers its routes on the service, which owns it.
    ScriptedCatalogue(ScriptedService &service, std::chrono::seconds addressLifetime);

    // A feed whose one rail, titled ScriptedService::homeRailTitle, holds every title.
    QJsonObject homeFeed() const;

    // While reached, every manifest is refused with the error the service gives when too
    // many devices stream on the account.
    void setStreamLimitReached(bool reached) { m_streamLimitReached = reached; }
    // From now on every premium title's manifest is refused with the error the service
    // gives an account whose premium has ended.
    void endPremium() { m_premiumEnded = true; }
    // From now on the title's media answer 404, as a file missing from the storage does.
    void withholdMedia(const QString &titleId) { m_withheld.insert(titleId); }
    // The title's next media answer sends the first third of the file at most and drops
    // the connection; the address it was asked by runs out with it: a signed address
    // expiring while the title plays.
    void expireMidPlay(const QString &titleId) { m_cuts.insert(titleId, {.revokes = true}); }
    // The title's next media answer sends the first third of the file at most and drops
    // the connection; the address still holds: a link lost for a moment.
    void dropMidBody(const QString &titleId) { m_cuts.insert(titleId, {.revokes = false}); }
    // The title's next media answer sends the file's index (everything before its media
    // data) and drops the connection, so nothing of the film can be shown from it alone.
    void dropBeforeMediaData(const QString &titleId) { m_cuts.insert(titleId, {.revokes = false, .indexOnly = true}); }
    // The title's next media answer is held until the server's releaseHeld(); the address
    // is checked when the request comes, so an answer released after the address ran out
    // still carries the media.
    void holdNextMedia(const QString &titleId) { m_holds.insert(titleId); }
    // While slow, the title's media answers come a few kilobytes at a time, so a program
    // can be stopped in the middle of a body.
    void setSlowMedia(const QString &titleId, bool slow);
    // The title's media answers come at this many times the rate the media plays at (its
    // size over its length): a link barely faster than the film needs.
    void setMediaPace(const QString &titleId, double timesPlayingRate);
    // The title's manifests from now on are signed for this long (their media addresses
    // and "expires_at"), instead of the service's usual while.
    void setManifestLifetime(const QString &titleId, std::chrono::seconds lifetime);
    // Every address of the title's media handed out so far is refused from now on, as a
    // signature withdrawn by the service; later ones hold.
    void revokeAddresses(const QString &titleId);

    // The content the title's media route serves.
    QByteArray mediaContent(const QString &titleId);
    // The requests for the title's media so far, in the order they came.
    QList<RecordedRequest> mediaRequests(const QString &titleId) const;

    // The name of the title with this id; "" for an id it does not hold.
    QString nameOf(const QString &titleId) const;
    int manifestRequests(const QString &titleId) const;
    // Requests for a new address of a download ("/downloads/refresh-url").
    int downloadAddressRefreshes() const;
    // The distinct addresses the title's media were asked by, in the order first asked:
    // one per manifest that was played from.
    QStringList mediaAddressesAsked(const QString &titleId) const;
    // Media requests refused for an address that had run out or did not hold.
    int refusedMediaRequests() const { return m_refused; }

private:
    struct Entry {
        CatalogueTitle title;
        QString contentType; // as the feed names it: "song", "album", "movie", "series", "episode"
        QJsonObject details; // the detail answer
        bool onHome = true;     // on the home feed's rail
        bool ownAddress = true; // its detail answer carries a signed "stream_url" of its own
    };

    void addTitle(const Entry &entry);
    const Entry *find(const QString &titleId) const;
    ScriptedResponse details(const Entry &entry, const RecordedRequest &request);
    // The seasons of a series' detail answer, each episode with a signed "stream_url".
    QJsonArray seasonsWithAddresses(const QJsonArray &seasons, const QDateTime &expiry);
    ScriptedResponse manifest(const Entry &entry);
    ScriptedResponse media(const Entry &entry, const RecordedRequest &request);
    ScriptedResponse refreshedDownloadAddress(const RecordedRequest &request);
    // A new address of the title's media, signed until expiry.
    QUrl signedAddress(const Entry &entry, const QDateTime &expiry);
    QByteArray signature(const QByteArray &path, const QByteArray &expires, const QByteArray &nonce) const;
    // The media file of a title's kind, made on first use.
    QByteArray contentFor(const Entry &entry);
    static QByteArray mediaPath(const Entry &entry);
    // Whether the title has a file of its own: a song, a film or an episode.
    static bool hasMedia(const Entry &entry);
    static bool isVideo(const Entry &entry);

    ScriptedService &m_service;
    std::chrono::seconds m_addressLifetime;
    QByteArray m_signingKey;
    MediaFixtures m_media;
    QHash<QString, QByteArray> m_contents; // "video" or "audio" -> file content
    QList<Entry> m_entries;
    int m_issued = 0;
    int m_refused = 0;
    bool m_streamLimitReached = false;
    bool m_premiumEnded = false;
    QSet<QString> m_withheld;
    struct Cut {
        bool revokes = false;   // the cut also withdraws the address it was asked by
        bool indexOnly = false; // cut where the media data starts, instead of at a third
    };
    QHash<QString, Cut> m_cuts;
    QHash<QString, qsizetype> m_mediaRates; // title -> bytes a second its media answers come at
    QSet<QString> m_holds;
    QSet<QByteArray> m_revokedSignatures;
    QHash<QString, std::chrono::seconds> m_manifestLifetimes;
    QHash<QString, int> m_revokedUpTo; // title -> the last address number withdrawn
};

}
