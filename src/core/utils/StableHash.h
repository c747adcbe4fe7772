#pragma once

#include <QStringView>
#include <QtGlobal>

namespace zel {

// A hash of a text that is the same in every process and on every machine (unlike
// qHash, which is seeded per process): FNV-1a over the UTF-8 bytes, folded to a
// non-negative 31-bit value so that it survives any JSON reader. Art seeds derived
// from ids use it, so an item keeps its placeholder colours across launches.
qint64 stableStringHash(QStringView text);

}
