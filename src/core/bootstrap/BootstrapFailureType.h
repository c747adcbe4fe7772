#pragma once

#include <QString>

namespace zel {

// Why one bootstrap attempt failed. Events carry the name; the order is fixed.
enum class BootstrapFailureType {
    dns,
    noNetwork,
    timeout,
    connectionRefused,
    tls,
    http4xx,
    http5xx,
    malformedJson,
    invalidSchema,
    invalidConfig,
    invalidSignature,
    unknown,
};

QString bootstrapFailureTypeName(BootstrapFailureType type);

}
