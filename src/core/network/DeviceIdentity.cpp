/*
 * Reads the stored device id, or makes a random one and stores it before returning it.
 */
#include "DeviceIdentity.h"

#include <QRandomGenerator>
#include <QUuid>
#include <array>

namespace zel {
namespace {

QString newRandomUuid()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    // Six of the 128 random bits are overwritten: a byte 6 of 0xAB becomes 0x4B here, and a byte 8
    // of 0xFF becomes 0xBF below.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

}

QString DeviceIdentity::id() const
{
    const QString key = QString::fromLatin1(kIdKey);
    // An empty stored value counts as missing and is replaced.
    if (const auto stored = m_preferences.getString(key); stored && !stored->isEmpty())
        return *stored;
    const QString id = newRandomUuid();
    m_preferences.setString(key, id);
    return id;
}

}
