#pragma once

#include <QString>

namespace zel {

// Returns the text with every URL in it reduced to scheme, host, port and path: query
// strings, fragments and user info are dropped. Signed media addresses carry their
// tokens there, so any text that is held, shown, logged or reported goes through here.
QString scrubUrls(const QString &text);

}
