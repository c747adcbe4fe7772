/*
 * Builds an id from a time part and a random part over one 32-symbol alphabet.
 */
#include "RequestId.h"

namespace zel {
namespace {

// The symbols ascend in character order, which is what makes the ids sort by time.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kTimeSymbols = 10;
constexpr int kRandomSymbols = 16;

}

QString makeRequestId(qint64 epochMs, QRandomGenerator &random)
{
    QString id(kTimeSymbols + kRandomSymbols, QLatin1Char('0'));
    quint64 time = static_cast<quint64>(epochMs);
    // Each symbol takes five bits, filled from the right: 33 gives "0000000011".
    for (int i = kTimeSymbols - 1; i >= 0; --i) {
        id[i] = QLatin1Char(kAlphabet[time & 0x1F]);
        time >>= 5;
    }
    for (int i = kTimeSymbols; i < id.size(); ++i)
        id[i] = QLatin1Char(kAlphabet[random.bounded(32)]);
    return id;
}

}
