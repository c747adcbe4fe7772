#include "InstanceHandOver.h"

#include "core/navigation/NavigationVerbs.h"
#include "platform/instance/WindowFront.h"

#include <BrandConfig.h>
#include <QUrl>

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

}

std::optional<QString> deepLinkLocation(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (const std::optional<QString> location = inAppLocation(argument))
            return location;
    }
    return std::nullopt;
}

void takeHandedOverArguments(QWidget &window, const QStringList &arguments)
{
    bringToFront(window);
    // Before start-up attaches the history to the router this goes nowhere: the app
    // then opens at its start page as a fresh start would.
    if (const std::optional<QString> location = deepLinkLocation(arguments))
        goOrReplace(*location);
}

}
