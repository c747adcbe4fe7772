#include "InstanceHandOver.h"

#include "app/shell/Toast.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/playback/PlayerOverlayController.h"
#include "l10n/AppLocalizations.h"
#include "platform/instance/WindowFront.h"

#include <BrandConfig.h>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>

namespace zel {
namespace {

std::optional<QString> inAppLocation(const QString &argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid() || !url.path().startsWith(u'/') || !url.fragment().isNull())
        return std::nullopt;
    if (url.isRelative()) {
        // "//host/…" is an address elsewhere, not a path here.
        if (!url.host().isEmpty() || argument.startsWith(QStringLiteral("//")))
            return std::nullopt;
    } else if (url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery) != QUrl(QString::fromLatin1(brand::kPublicWebOrigin))) {
        return std::nullopt;
    }
    return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

// Long enough to read a sentence after the window came to the front.
constexpr std::chrono::seconds kRefusalNoticeDuration{6};

void tellLinkRefused(QWidget &window, const QString &text)
{
    appToastPresenter()(&window, text, kRefusalNoticeDuration);
}

}

std::optional<QString> deepLinkLocation(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (const std::optional<QString> location = inAppLocation(argument))
            return location;
    }
    return std::nullopt;
}

std::optional<QString> navigationOnly(const QString &location)
{
    QUrl url(location);
    if (url.path() == QLatin1String("/profile") || url.path().startsWith(QLatin1String("/profile/")))
        return std::nullopt;
    QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("player"))) {
        for (const char *name : {"player", "kind", "t"})
            query.removeAllQueryItems(QString::fromLatin1(name));
    }
    query.removeAllQueryItems(QStringLiteral("token"));
    url.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
    return url.toString(QUrl::FullyEncoded);
}

void takeHandedOverArguments(QWidget &window, const QStringList &arguments)
{
    bringToFront(window);
    const std::optional<QString> link = deepLinkLocation(arguments);
    const std::optional<QString> location = link ? navigationOnly(*link) : std::nullopt;
    if (!location) {
        // A start with nothing to open only brings the window forward; one that named
        // something hears why nothing opened.
        const bool namedSomething = std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
            return !argument.isEmpty() && !argument.startsWith(u'-');
        });
        if (namedSomething)
            tellLinkRefused(window, appLocalizations().handOverLinkRefused);
        return;
    }
    if (demoPlayerOverlay().expanded())
        demoPlayerOverlay().close();
    // Before start-up attaches the history to the router this goes nowhere: the app
    // then opens at its start page as a fresh start would.
    goOrReplace(*location);
}

void refuseOverLongHandOver(QWidget &window)
{
    bringToFront(window);
    tellLinkRefused(window, appLocalizations().handOverLinkTooLong);
}

}
