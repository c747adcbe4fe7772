/*
 * Translates profile operations into requests and their answers back into profiles. Listing and
 * creating use the shared REST client, while updating and deleting build a checked path and use
 * the direct channel. Failures of either are passed on to the caller.
 */
#include "RemoteProfileRepository.h"

#include "core/models/JsonFields.h"
#include "core/network/ApiClient.h"
#include "core/network/PathSegment.h"

#include <QJsonArray>

namespace zel {
namespace {

// Shared by create and update, so an update sends all four fields and not just the changed ones.
QJsonObject profileBody(const QString &name, int avatarIndex, const QString &maturityLevel, bool isKids)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("avatar_index"), avatarIndex},
                       {QStringLiteral("maturity_level"), maturityLevel},
                       {QStringLiteral("is_kids"), isKids}};
}

// The HTTP stack would resolve "." and ".." even percent-encoded, reaching another route,
// and an empty id would name the list itself.
QString profilePath(const QString &id)
{
    // Checked before the path is built, so a refused id raises before any request starts. For
    // delete, an empty id would otherwise give "/profiles/".
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw FormatException(QStringLiteral("refused profile id \"%1\"").arg(id));
    return QStringLiteral("/profiles/") + pathSegment(id);
}

}

RemoteProfileRepository::RemoteProfileRepository(ApiClient &api, QString baseUrl,
                                                 ProfileDirectChannel::TokenReader readToken)
    : m_api(api), m_direct(std::move(baseUrl), std::move(readToken))
{
}

QCoro::Task<QList<Profile>> RemoteProfileRepository::list()
{
    QCoro::Task<QJsonObject> request = m_api.get(QStringLiteral("/profiles"));
    const QJsonObject response = co_await std::move(request);
    // If "data" is missing or not an array, toArray() gives an empty one and the list comes back
    // empty.
    co_return json::decodeRecords(response.value(QStringLiteral("data")).toArray(), QLatin1StringView("profiles"),
                                  profileFromJson);
}

QCoro::Task<Profile> RemoteProfileRepository::create(QString name, int avatarIndex, QString maturityLevel, bool isKids)
{
    QCoro::Task<QJsonObject> request =
        m_api.post(QStringLiteral("/profiles"), profileBody(name, avatarIndex, maturityLevel, isKids), true);
    const QJsonObject response = co_await std::move(request);
    // Reads the response as a whole, while list() takes its "data" field.
    co_return profileFromJson(response);
}

QCoro::Task<Profile> RemoteProfileRepository::update(QString id, QString name, int avatarIndex, QString maturityLevel,
                                                     bool isKids)
{
    // The id travels in the path and is not repeated in the body.
    QCoro::Task<QJsonObject> request = m_direct.send("PUT", profilePath(id), profileBody(name, avatarIndex, maturityLevel, isKids));
    const QJsonObject response = co_await std::move(request);
    co_return profileFromJson(response);
}

QCoro::Task<void> RemoteProfileRepository::deleteProfile(QString id)
{
    QCoro::Task<QJsonObject> request = m_direct.send("DELETE", profilePath(id));
    // The answer is dropped. The await is there to let a failure reach the caller.
    co_await std::move(request);
}

}
