#pragma once

#include <QString>

namespace zel {

// An "auth.error." or "auth.validation." key in the interface language; an unknown key
// reads as the general failure.
QString authErrorText(const QString &key);

}
