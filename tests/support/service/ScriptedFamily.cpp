/*
 * Sets up a scripted service with two profiles and a home feed for each, checks an app state for
 * the child's home, and puts a salted PIN hash into the app's preferences. The feeds and the check
 * use the same title constants, so a title changed in one place stays in step with the other.
 */
#include "ScriptedFamily.h"

#include "core/account/ProfilePinRepository.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QCryptographicHash>

namespace zel::test {
namespace {

QJsonObject rail(const QString &id, const QString &title, const QJsonArray &items)
{
    return {{"id", id}, {"title", title}, {"items", items}};
}

}

void ScriptedFamily::serve(ScriptedService &service)
{
    service.setProfiles({QJsonObject{{"id", "p1"}, {"name", adultName}, {"avatar_index", 0}, {"maturity_level", "adult"}, {"is_kids", false}},
                         QJsonObject{{"id", kidsId}, {"name", kidsName}, {"avatar_index", 3}, {"maturity_level", "kids"}, {"is_kids", true}}});
    const QJsonObject adultOnly{{"id", "m1"}, {"title", adultTitle}, {"content_type", "movie"},
                                {"content_rating", QJsonObject{{"age_rating", 18}, {"is_adult_only", true}}}};
    service.setHomeFeed("p1", {{"sections", QJsonArray{rail("tonight", "Tonight", {adultOnly})}}});
    service.setHomeFeed(kidsId, {{"sections", QJsonArray{rail("kids", "For Kian",
                                                             {QJsonObject{{"id", "k1"}, {"title", kidsTitle}, {"content_type", "movie"}},
                                                              QJsonObject{{"id", "k2"}, {"title", flaggedTitle}, {"content_type", "movie"}, {"explicit", true}}})}}});
}

bool ScriptedFamily::showsKidsHome(const AppState &state)
{
    // The two absent titles rule out different mistakes: adultTitle is only in the feed of "p1",
    // so seeing it means the wrong feed, while flaggedTitle is in the child's own feed and shows
    // only if the app did not filter it.
    return state.location() == "/" && state.shows(kidsTitle) && !state.shows(adultTitle) && !state.shows(flaggedTitle);
}

void ScriptedFamily::setExitPin(WholeApp &app, const QString &pin)
{
    const QString salt = QStringLiteral("whole-app-salt");
    // The digest covers salt, colon and PIN as UTF-8, so PIN 1234 hashes "whole-app-salt:1234",
    // and is stored as hex text.
    const QByteArray hash = QCryptographicHash::hash((salt + u':' + pin).toUtf8(), QCryptographicHash::Sha256).toHex();
    app.setPreference(QLatin1String(ProfilePinRepository::kSaltKey), salt);
    app.setPreference(QLatin1String(ProfilePinRepository::kHashKey), QString::fromLatin1(hash));
}

}
