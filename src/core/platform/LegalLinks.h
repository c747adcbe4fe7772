#pragma once

#include <QLocale>
#include <QString>

namespace zel {

// The product site's terms of service and privacy policy, in English for English
// users and in Persian for everyone else.
struct LegalLinks {
    static QString termsUrl(const QLocale &locale);
    static QString privacyUrl(const QLocale &locale);
};

}
