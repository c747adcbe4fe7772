/*
 * Reads typed fields out of JSON objects in two layers. The converters turn one JSON value into an
 * optional that is empty when the value is refused, and the read templates find the key and decide
 * what that emptiness means: an exception in strict reads, absence in lenient ones. The public
 * functions pair a converter with a template and, for strict reads, with the wording of the error.
 * Nothing is kept between calls.
 */
#include "JsonFields.h"

#include <cmath>
#include <limits>

namespace zel::json {
namespace {

// Being noreturn, it lets readRequired dereference its optional right after the check.
[[noreturn]] void failMissing(QLatin1StringView key)
{
    throw FormatException(QStringLiteral("\"%1\" is missing").arg(key));
}

[[noreturn]] void failType(QLatin1StringView key, QLatin1StringView expected)
{
    throw FormatException(QStringLiteral("\"%1\" must be %2").arg(key, expected));
}

// Reads an optional field: nothing when absent, convert(value) when it answers a value,
// a FormatException otherwise. The value is read where it lies, without a copy: every
// decoded record reads each of its keys this way.
template<typename Convert>
auto readOptional(const QJsonObject &object, QLatin1StringView key, QLatin1StringView expected, Convert convert)
{
    const auto found = object.constFind(key);
    // The operand of decltype is never evaluated, so naming the converter's optional type this way
    // does not dereference the end iterator. The trailing parentheses build an empty optional of
    // that type.
    if (found == object.constEnd())
        return decltype(convert(*found))();
    const QJsonValueConstRef value = *found;
    if (value.isNull())
        return decltype(convert(value))();
    // Absent and null values have returned by now, so an empty result here means a wrong type or a
    // number out of range.
    auto converted = convert(value);
    if (!converted)
        failType(key, expected);
    return converted;
}

// Reads a loosely typed field: convert(value), or nothing for a missing or null key and
// for a value convert refuses.
template<typename Convert>
auto readLenient(const QJsonObject &object, QLatin1StringView key, Convert convert)
{
    const auto found = object.constFind(key);
    // The end test must come first, as the iterator may only be dereferenced when the key was
    // found.
    if (found == object.constEnd() || found->isNull())
        return decltype(convert(*found))();
    return convert(*found);
}

// Builds on readOptional, which has already thrown for a value of the wrong type. An empty result
// can therefore only mean a missing or null key, and both are reported as missing.
template<typename Convert>
auto readRequired(const QJsonObject &object, QLatin1StringView key, QLatin1StringView expected, Convert convert)
{
    auto value = readOptional(object, key, expected, convert);
    if (!value)
        failMissing(key);
    return *std::move(value);
}

std::optional<QString> asString(QJsonValueConstRef value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> asInteger(QJsonValueConstRef value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers the fallback for fractions and out-of-range values; 0 is the one
    // fallback that can also be a genuine answer, so check it against the number itself.
    const qint64 whole = value.toInteger(0);
    // For 12.5 whole is 0 while the number is not, so it is refused; a real 0 is 0 in both and
    // passes.
    if (whole == 0 && value.toDouble() != 0.0)
        return std::nullopt;
    return whole;
}

std::optional<int> asInt(QJsonValueConstRef value)
{
    const auto whole = asInteger(value);
    // The range is checked while the number still has 64 bits: 2147483648 is refused here, where a
    // bare int() would turn it into another number.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*whole);
}

std::optional<double> asNumber(QJsonValueConstRef value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> asTruncatedNumber(QJsonValueConstRef value)
{
    // Whole numbers take this path to keep all their digits. Through a double, 9007199254740993
    // would come out as 9007199254740992.
    if (const auto whole = asInteger(value))
        return whole;
    const auto number = asNumber(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The comparison is negated so that NaN, which compares false with everything, is refused as
    // well. Converting a double outside the range of qint64 is undefined, so the check has to
    // precede the cast.
    if (!number || !(std::abs(*number) < limit))
        return std::nullopt;
    // Numbers with a fraction end up here: -0.5, which asInteger refuses, gives 0.
    return qint64(std::trunc(*number));
}

std::optional<int> asTruncatedInt(QJsonValueConstRef value)
{
    const auto whole = asTruncatedNumber(value);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*whole);
}

std::optional<std::chrono::microseconds> asMilliseconds(QJsonValueConstRef value)
{
    // Turning milliseconds into microseconds multiplies by 1000, so the largest count is divided
    // by 1000 first. With a 64-bit count the limit is 9223372036854775, and anything beyond it
    // would overflow in the conversion below.
    constexpr qint64 limit = std::numeric_limits<std::chrono::microseconds::rep>::max() / 1000;
    const auto whole = asTruncatedNumber(value);
    if (!whole || *whole > limit || *whole < -limit)
        return std::nullopt;
    // The return type converts this to microseconds without loss: 1500.9 was cut to 1500 and
    // becomes 1500000.
    return std::chrono::milliseconds(*whole);
}

// Serves the lenient text read only; the strict ones use asString, which accepts empty text.
std::optional<QString> asNonEmptyText(QJsonValueConstRef value)
{
    auto text = asString(value);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<bool> asBool(QJsonValueConstRef value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QJsonObject> asObject(QJsonValueConstRef value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> asArray(QJsonValueConstRef value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

// All or nothing: ["a", 1] is refused as a whole, while an empty array is a valid, empty list.
std::optional<QStringList> asStringList(QJsonValueConstRef value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

// These phrases complete the message of failType, as in "year" must be an integer. A whole number
// too large for the type gets the same message.
constexpr QLatin1StringView kText("text");
constexpr QLatin1StringView kInteger("an integer");
constexpr QLatin1StringView kMilliseconds("a whole number of milliseconds");
constexpr QLatin1StringView kNumber("a number");
constexpr QLatin1StringView kBool("true or false");
constexpr QLatin1StringView kObject("an object");
constexpr QLatin1StringView kList("a list");
constexpr QLatin1StringView kTextList("a list of texts");

}

QString requireString(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kText, asString);
}

std::optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kText, asString);
}

qint64 requireInteger(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kInteger, asInteger);
}

std::optional<qint64> optionalInteger(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kInteger, asInteger);
}

int requireInt(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kInteger, asInt);
}

std::optional<int> optionalInt(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kInteger, asInt);
}

std::chrono::microseconds requireMilliseconds(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kMilliseconds, asMilliseconds);
}

std::optional<std::chrono::microseconds> optionalMilliseconds(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kMilliseconds, asMilliseconds);
}

double requireNumber(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kNumber, asNumber);
}

std::optional<double> optionalNumber(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kNumber, asNumber);
}

// The wording is that of a number because a fraction is accepted here; a number beyond the range
// of qint64 still throws.
std::optional<qint64> optionalTruncatedNumber(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kNumber, asTruncatedNumber);
}

std::optional<int> optionalTruncatedInt(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kNumber, asTruncatedInt);
}

std::optional<bool> optionalBool(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kBool, asBool);
}

// The fallback stands in for a missing or null key only. A value such as 1 or "true" throws
// instead of being read as a flag.
bool boolOr(const QJsonObject &object, QLatin1StringView key, bool fallback)
{
    return optionalBool(object, key).value_or(fallback);
}

QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kObject, asObject);
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kObject, asObject);
}

QJsonArray requireArray(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kList, asArray);
}

std::optional<QJsonArray> optionalArray(const QJsonObject &object, QLatin1StringView key)
{
    return readOptional(object, key, kList, asArray);
}

QStringList requireStringList(const QJsonObject &object, QLatin1StringView key)
{
    return readRequired(object, key, kTextList, asStringList);
}

QStringList stringListOrEmpty(const QJsonObject &object, QLatin1StringView key)
{
    // value_or sees an empty optional only for a missing or null key, since a list with a wrong
    // element has already thrown.
    return readOptional(object, key, kTextList, asStringList).value_or(QStringList());
}

std::optional<QString> lenientText(const QJsonObject &object, QLatin1StringView key)
{
    return readLenient(object, key, asNonEmptyText);
}

std::optional<int> lenientTruncatedInt(const QJsonObject &object, QLatin1StringView key)
{
    return readLenient(object, key, asTruncatedInt);
}

std::optional<std::chrono::microseconds> lenientMilliseconds(const QJsonObject &object, QLatin1StringView key)
{
    return readLenient(object, key, asMilliseconds);
}

void reportDroppedElement(QLatin1StringView list, qsizetype index, const QString &reason)
{
    // The index fills the first marker, then one call fills the other two together, so a percent
    // sign in the list name or reason is not taken for a marker. noquote prints the text without
    // added quotes and escapes.
    qDebug().noquote() << QStringLiteral("dropped element %1 of \"%2\": %3").arg(index).arg(list, reason);
}

}
