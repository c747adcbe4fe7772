/*
 * Builds the legal page addresses from the brand's domain, a language segment and a page name.
 */
#include "LegalLinks.h"

#include <BrandConfig.h>

namespace zel {
namespace {

// For "tos", an English locale gives the path /en/tos/ and a German one /fa/tos/.
QString pageUrl(const QLocale &locale, const char *page)
{
    const QString site = QStringLiteral("https://") + QString::fromUtf8(brand::kBrandDomain);
    const QString language = locale.language() == QLocale::English ? QStringLiteral("en") : QStringLiteral("fa");
    return site + u'/' + language + u'/' + QString::fromLatin1(page) + u'/';
}

}

QString LegalLinks::termsUrl(const QLocale &locale) { return pageUrl(locale, "tos"); }

QString LegalLinks::privacyUrl(const QLocale &locale) { return pageUrl(locale, "privacy"); }

}
