/*
 * Maps a failure type to its name by position: the table must follow the enum's order, so tls,
 * value 4, finds the fifth entry.
 */
#include "BootstrapFailureType.h"

#include <array>

namespace zel {

QString bootstrapFailureTypeName(BootstrapFailureType type)
{
    static constexpr std::array<const char *, 12> kNames{
        "dns",     "noNetwork",     "timeout",       "connectionRefused", "tls",              "http4xx",
        "http5xx", "malformedJson", "invalidSchema", "invalidConfig",     "invalidSignature", "unknown",
    };
    return QString::fromLatin1(kNames.at(static_cast<std::size_t>(type)));
}

}
