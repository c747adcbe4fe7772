#pragma once

#include "core/models/LyricLine.h"

#include <QList>
#include <QString>

namespace zel {

// The bundled lyrics of a catalogue item, empty for items without.
QList<LyricLine> bundledLyricsFor(const QString &itemId);

}
