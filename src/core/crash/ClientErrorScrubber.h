#pragma once

#include <QString>

namespace zel {

// Removes secrets from an error text before it leaves the device: query strings and
// fragments of web addresses, bearer credentials, "name=value" secrets and JSON
// secrets ("password": "…"). The rest of the text stays as it was.
QString scrubClientErrorText(const QString &text);

}
