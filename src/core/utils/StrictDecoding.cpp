#include "StrictDecoding.h"

#include <QStringDecoder>

namespace zel {

std::optional<QString> decodeStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> decodeStrictBase64(const QString &text)
{
    const QByteArray encoded = text.toLatin1();
    auto result = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding must give back the very same text, which rules out missing padding,
    // non-zero padding bits and characters outside Latin-1 (they became '?').
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok || result.decoded.toBase64() != encoded)
        return std::nullopt;
    return std::move(result.decoded);
}

}
