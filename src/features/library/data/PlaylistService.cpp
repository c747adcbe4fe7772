#include "PlaylistService.h"

#include "base/ProcessServices.h"
#include "core/data/ActiveProfile.h"
#include "core/models/JsonFields.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zel {
namespace {

constexpr QLatin1StringView kPlaylists("playlists");
constexpr QLatin1StringView kNextId("nextId");
constexpr QLatin1StringView kLocalIdPrefix("pl");
// Local ids carry at most 18 digits (see localNumberOf).
constexpr qint64 kLargestLocalNumber = 999'999'999'999'999'999;

PlaylistService *g_override = nullptr;

// The number of a local id ("pl7" gives 7), or nothing for any other id.
std::optional<qint64> localNumberOf(const QString &playlistId)
{
    static const QRegularExpression pattern(QStringLiteral("^pl([0-9]{1,18})$"));
    const auto match = pattern.match(playlistId);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

}

void PlaylistService::hydrate(KeyValueStore &preferences, const QString &profileId)
{
    m_preferences = &preferences;
    load(profileId);
    if (!std::exchange(m_followsActiveProfile, true)) {
        connect(&activeProfileId(), &ChangeNotifier::changed, this, &PlaylistService::reload);
    }
    emit changed();
}

void PlaylistService::reload()
{
    load(activeProfileId().value());
    emit changed();
}

void PlaylistService::load(const QString &profileId)
{
    m_profileId = profileId;
    m_playlists.clear();
    m_nextId = 1;
    const auto stored = m_preferences ? m_preferences->getString(keyFor(profileId)) : std::nullopt;
    if (!stored)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject state = document.object();
    if (const QJsonValue list = state.value(kPlaylists); list.isArray())
        m_playlists = json::decodeRecords(list.toArray(), kPlaylists, Playlist::fromJson);
    try {
        m_nextId = std::max<qint64>(1, json::optionalInteger(state, kNextId).value_or(1));
    } catch (const FormatException &) {
        // Not an integer: counting starts again at 1, kept clear of the ids below.
    }
    // Counting on from beyond the local ids would overflow; start again like above.
    if (m_nextId > kLargestLocalNumber)
        m_nextId = 1;
    // A counter that was lost or went backwards must never hand out an id in use:
    // two playlists with one id could not be told apart, and deleting one would
    // delete both.
    for (const Playlist &playlist : std::as_const(m_playlists)) {
        if (const auto number = localNumberOf(playlist.id()); number && *number >= m_nextId)
            m_nextId = *number + 1;
    }
}

std::optional<Playlist> PlaylistService::byId(const QString &playlistId) const
{
    const qsizetype index = indexOf(playlistId);
    if (index < 0)
        return std::nullopt;
    return m_playlists.at(index);
}

qsizetype PlaylistService::indexOf(const QString &playlistId) const
{
    for (qsizetype i = 0; i < m_playlists.size(); ++i) {
        if (m_playlists.at(i).id() == playlistId)
            return i;
    }
    return -1;
}

Playlist PlaylistService::create(const QString &name)
{
    Playlist playlist(kLocalIdPrefix + QString::number(m_nextId++), name);
    m_playlists.append(playlist);
    commit();
    return playlist;
}

void PlaylistService::addItem(const QString &playlistId, const QString &mediaId)
{
    const qsizetype index = indexOf(playlistId);
    if (index < 0 || m_playlists.at(index).itemIds().contains(mediaId))
        return;
    const Playlist &playlist = m_playlists.at(index);
    m_playlists[index] = playlist.copyWith(std::nullopt, playlist.itemIds() + QStringList{mediaId});
    commit();
}

void PlaylistService::removeItem(const QString &playlistId, const QString &mediaId)
{
    const qsizetype index = indexOf(playlistId);
    if (index < 0)
        return;
    QStringList itemIds = m_playlists.at(index).itemIds();
    itemIds.removeAll(mediaId);
    m_playlists[index] = m_playlists.at(index).copyWith(std::nullopt, itemIds);
    commit();
}

void PlaylistService::rename(const QString &playlistId, const QString &name)
{
    const qsizetype index = indexOf(playlistId);
    if (index < 0)
        return;
    m_playlists[index] = m_playlists.at(index).copyWith(name);
    commit();
}

void PlaylistService::deletePlaylist(const QString &playlistId)
{
    m_playlists.removeIf([&](const Playlist &playlist) { return playlist.id() == playlistId; });
    commit();
}

void PlaylistService::commit()
{
    emit changed();
    if (!m_preferences || !m_profileId)
        return;
    QJsonObject state;
    state.insert(kPlaylists, json::encodeRecords(m_playlists));
    state.insert(kNextId, m_nextId);
    m_preferences->setString(keyFor(*m_profileId), QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}

PlaylistService &demoPlaylistService()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<PlaylistService>(); });
}

void setDemoPlaylistService(PlaylistService *service) { g_override = service; }

}
