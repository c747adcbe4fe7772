#pragma once

#include <QString>

namespace zel {

// The name of a country by its ISO code, in English or Persian; a code the artist
// pages do not know comes back unchanged.
QString countryName(const QString &isoCode, bool persian);

}
