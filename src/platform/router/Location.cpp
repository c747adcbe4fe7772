/*
 * Turns location text into a QUrl and back, and reads or rewrites its query as ordered pairs.
 * Reading splits the still encoded query and then decodes each piece; writing encodes each piece
 * and then joins them, so separators inside keys or values survive both ways.
 */
#include "Location.h"

namespace zel {
namespace {

QString formDecode(QStringView encoded)
{
    QByteArray bytes = encoded.toUtf8();
    // Plus signs go first: an encoded plus (%2B) is decoded only afterwards and so stays a plus.
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

QString formEncode(const QString &text)
{
    QByteArray encoded = QUrl::toPercentEncoding(text);
    // A percent sign in the text is already "%25" here, so "%20" can only be a space: "a b+c"
    // becomes "a+b%2Bc".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

}

QUrl parseLocation(const QString &location) { return QUrl(location, QUrl::TolerantMode); }

QString locationText(const QUrl &uri) { return uri.toString(QUrl::FullyEncoded); }

QueryItems queryItems(const QUrl &uri)
{
    QueryItems items;
    const QString query = uri.query(QUrl::FullyEncoded);
    for (const QStringView pair : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // A parameter without "=" is kept, as a key with a null value.
        if (equals < 0)
            items.append({formDecode(pair), QString()});
        else
            items.append({formDecode(pair.left(equals)), formDecode(pair.mid(equals + 1))});
    }
    return items;
}

std::optional<QString> queryParameter(const QUrl &uri, const QString &name)
{
    std::optional<QString> value;
    for (const auto &[key, itemValue] : queryItems(uri)) {
        if (key == name)
            value = itemValue;
    }
    return value;
}

QString encodeQuery(const QueryItems &items)
{
    QStringList pairs;
    for (const auto &[key, value] : items)
        pairs.append(formEncode(key) + u'=' + formEncode(value));
    return pairs.join(u'&');
}

QUrl withQuery(const QUrl &uri, const QueryItems &items)
{
    QUrl result(uri);
    // A null text removes the query, so no bare "?" is left behind.
    result.setQuery(items.isEmpty() ? QString() : encodeQuery(items), QUrl::StrictMode);
    return result;
}

}
