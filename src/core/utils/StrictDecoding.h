#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zel {

// UTF-8 that is exactly valid: no malformed, overlong, surrogate or truncated sequences.
// A byte-order mark is kept as a character, never silently dropped.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes);

// Standard Base64 in its one canonical form: the standard alphabet, full padding, no
// white space and no stray bits. Anything else answers nothing.
std::optional<QByteArray> decodeStrictBase64(const QString &text);

}
