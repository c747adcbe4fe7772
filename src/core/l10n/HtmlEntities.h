#pragma once

#include <QString>

namespace zel {

// Server texts with HTML character references resolved: numeric ones ("&#39;",
// "&#x1F600;") and the names nbsp (a plain space), amp, lt, gt, quot and apos. A
// reference that names no valid character (an unknown name, a number beyond U+10FFFF
// or a surrogate) is left as it stands.
QString unescapeHtmlEntities(const QString &text);

}
