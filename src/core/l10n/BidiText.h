#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zel {

// A piece of one direction inside a line of the other (a Latin title, an e-mail, a
// version in a Persian line), set apart as a first-strong isolate: it keeps its own
// order, and neither pulls the digits and marks beside it into its run nor lets them in.
QString isolateDirection(const QString &piece);

// The non-empty pieces, each isolated, joined by the separator (" · " between facts).
QString joinIsolated(const QStringList &pieces, QStringView separator);

}
