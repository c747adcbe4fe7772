/*
 * Makes the random id on the first call and returns that same string afterwards.
 */
#include "TelemetrySessionId.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace zel {

const QString &telemetrySessionId()
{
    static const QString id = [] {
        std::array<quint32, 3> words{};
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        // Twelve bytes divide evenly into threes, so Base64 adds no padding.
        const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    }();
    return id;
}

}
