#pragma once

#include <QString>

namespace zel {

// Text from outside the app (a file's name, a stored title) as it may be shown: control
// characters and the invisible marks that turn the direction of what follows them are
// left out, so a name cannot hide or reorder its own letters. Joiners stay: Persian
// words need them.
QString withoutControlCharacters(const QString &text);

}
