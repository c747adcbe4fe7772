#pragma once

#include <QRandomGenerator>
#include <QString>

namespace zel {

// A request id: 26 symbols of "0123456789ABCDEFGHJKMNPQRSTVWXYZ", the first ten the
// time in milliseconds since 1970 in base 32 (so ids sort by time), the rest random.
QString makeRequestId(qint64 epochMs, QRandomGenerator &random);

}
