#pragma once

// What the JSON reader fuzzers share: the input as a JSON document, quiet logs, and a
// read that may refuse its input with FormatException (anything else is a finding).
#include "base/AppException.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>

namespace zel::fuzz {

inline QJsonDocument jsonInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        return true;
    }();
    (void)quiet;
    return QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
}

template<typename Read>
void readOrRefuse(Read &&read)
{
    try {
        read();
    } catch (const FormatException &) {
    }
}

}
