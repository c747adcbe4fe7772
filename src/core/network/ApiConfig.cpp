/*
 * Picks the API base URL in a fixed order: the test redirect, then an accepted remote base, then
 * the brand's default. A remote base is stored only once its version and origin pass, so a refused
 * one leaves the earlier value in force.
 */
#include "ApiConfig.h"

#include <BrandConfig.h>

namespace zel {
namespace {

std::optional<QString> g_remoteBaseUrl;
std::optional<QString> g_testBaseUrl;
bool g_resolved = false;

QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

}

bool ApiConfig::applyRemoteBaseUrl(const QString &baseUrl, const QString &version)
{
    if (version != QLatin1String("v1"))
        return false;
    const QUrl uri(baseUrl, QUrl::StrictMode);
    if (!uri.isValid() || !isAllowedApiOrigin(uri))
        return false;
    g_remoteBaseUrl = withoutTrailingSlashes(baseUrl) + QStringLiteral("/api/") + version;
    return true;
}

bool ApiConfig::isAllowedApiOrigin(const QUrl &uri)
{
    const QString domain = QString::fromUtf8(brand::kBrandDomain).toLower();
    const QString host = uri.host().toLower();
    // The dot put before the domain keeps out hosts that merely end in the same letters, as
    // "notbrand.tld" does for "brand.tld".
    return uri.scheme() == QLatin1String("https") && uri.userInfo().isEmpty() && !uri.hasQuery()
        && !uri.hasFragment() && !host.isEmpty()
        && (host == domain || host.endsWith(QLatin1Char('.') + domain));
}

const std::optional<QString> &ApiConfig::remoteBaseUrl() { return g_remoteBaseUrl; }

QString ApiConfig::effectiveBaseUrl()
{
    if (g_testBaseUrl)
        return *g_testBaseUrl;
    return g_remoteBaseUrl ? *g_remoteBaseUrl : QString::fromUtf8(brand::kDefaultApiBase);
}

void ApiConfig::markResolved() { g_resolved = true; }

bool ApiConfig::isResolved() { return g_resolved; }

void ApiConfig::resetForTesting()
{
    // A base set by redirectForTesting outlives this reset and still wins in effectiveBaseUrl.
    g_remoteBaseUrl.reset();
    g_resolved = false;
}

void ApiConfig::redirectForTesting(const QString &baseUrl) { g_testBaseUrl = withoutTrailingSlashes(baseUrl); }

}
