#pragma once

#include <QDateTime>
#include <QStringView>
#include <optional>

namespace zel {

// A moment in ISO 8601 exactly as QDateTime::fromString(text, Qt::ISODateWithMs) reads it
// (a bare day is its local midnight), or nothing when the text is not one. The form the
// service writes ("2024-03-05T10:00:00Z", with or without milliseconds) and a bare day are
// read by hand, since Qt's reader costs more than the rest of a catalogue entry; every
// other form goes through Qt.
std::optional<QDateTime> readIsoDateTime(QStringView text);

}
