/*
 * Runs the JSON field readers against a table of sample values and compares their answers as text.
 * The data function crosses eleven readers with twelve values, giving 132 rows. For each row the
 * test builds a one-key object from the value's JSON text, looks the reader up by its name and
 * compares the answer. The name is the only link between the two tables, so it must be spelled
 * alike in both.
 */
#include "base/AppException.h"
#include "core/models/JsonFields.h"

#include <QJsonDocument>
#include <QTest>

using namespace zel;

namespace {

// What a read answered, as text: the value, "absent", or "throws".
using FieldRead = std::function<QString(const QJsonObject &)>;

// Gives readers with different result types one signature, so that they fit in one hash. Both
// callables are captured by copy, since the returned function outlives this call.
template<typename Read, typename Show>
FieldRead fieldRead(Read read, Show show)
{
    return [read, show](const QJsonObject &object) {
        try {
            const auto value = read(object, QLatin1StringView("v"));
            // Decided at compile time for each reader's result type. A plain duration has neither
            // has_value() nor operator*, so an ordinary if would not compile for it.
            if constexpr (requires { value.has_value(); })
                return value ? show(*value) : QStringLiteral("absent");
            else
                return show(value);
        } catch (const FormatException &) {
            return QStringLiteral("throws");
        }
    };
}

// The default format keeps six significant digits, so 3000000000 shows as "3e+09" and 1e300 as
// "1e+300", the spellings the table expects.
QString shownNumber(double number) { return QString::number(number); }
QString shownWhole(qint64 number) { return QString::number(number); }
// The quotes keep the text "12" apart from the number 12, and an empty text from no output at all.
QString shownText(const QString &text) { return u'"' + text + u'"'; }
QString shownMilliseconds(std::chrono::microseconds duration)
{
    return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// The object {"v": <valueText>}, or {} for an empty text.
QJsonObject objectHolding(const QString &valueText)
{
    // A missing key must be tested apart from a null one, and {"v":} would not parse.
    if (valueText.isEmpty())
        return {};
    return QJsonDocument::fromJson(QStringLiteral("{\"v\":%1}").arg(valueText).toUtf8()).object();
}

}

class JsonFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Every reader against every edge value: the one reading of each value, in the
    // strict form (a value of another kind throws) and the lenient one (it is absent).
    void eachEdgeValueHasOneReading_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QString>("answer");
        // The values, "" standing for a missing key.
        const QStringList values{"12",    "12.9",       "-12.9", "0.5",  R"("12")", "null",
                                 "",      "1e300",      "3000000000", "1e16", "true",  R"("")"};
        const QString T = QStringLiteral("throws");
        const QString A = QStringLiteral("absent");
        // The answers stand in the order of the values list. Limits decide the large ones:
        // 3000000000 is above 2147483647, so the int readers refuse it, and 1e16 ms would be 1e19
        // microseconds, above the 64-bit limit of about 9.2e18.
        const QList<std::pair<QString, QStringList>> answers{
            {"integer", {"12", T, T, T, T, A, A, T, "3000000000", "10000000000000000", T, T}},
            {"int", {"12", T, T, T, T, A, A, T, T, T, T, T}},
            {"truncated number", {"12", "12", "-12", "0", T, A, A, T, "3000000000", "10000000000000000", T, T}},
            {"truncated int", {"12", "12", "-12", "0", T, A, A, T, T, T, T, T}},
            {"milliseconds", {"12", "12", "-12", "0", T, A, A, T, "3000000000", T, T, T}},
            {"required milliseconds", {"12", "12", "-12", "0", T, T, T, T, "3000000000", T, T, T}},
            {"number", {"12", "12.9", "-12.9", "0.5", T, A, A, "1e+300", "3e+09", "1e+16", T, T}},
            {"text", {T, T, T, T, R"("12")", A, A, T, T, T, T, R"("")"}},
            {"lenient text", {A, A, A, A, R"("12")", A, A, A, A, A, A, A}},
            {"lenient truncated int", {"12", "12", "-12", "0", A, A, A, A, A, A, A, A}},
            {"lenient milliseconds", {"12", "12", "-12", "0", A, A, A, A, "3000000000", A, A, A}},
        };
        for (const auto &[reader, readings] : answers) {
            // A row with too few answers would make at(i) below read past its end.
            QCOMPARE(readings.size(), values.size());
            for (qsizetype i = 0; i < values.size(); ++i) {
                const QString shown = values.at(i).isEmpty() ? QStringLiteral("missing") : values.at(i);
                QTest::addRow("%s %s", qPrintable(reader), qPrintable(shown)) << reader << values.at(i) << readings.at(i);
            }
        }
    }
    void eachEdgeValueHasOneReading()
    {
        QFETCH(QString, reader);
        QFETCH(QString, valueText);
        QFETCH(QString, answer);
        const QHash<QString, FieldRead> readers{
            {"integer", fieldRead(json::optionalInteger, shownWhole)},
            {"int", fieldRead(json::optionalInt, shownWhole)},
            {"truncated number", fieldRead(json::optionalTruncatedNumber, shownWhole)},
            {"truncated int", fieldRead(json::optionalTruncatedInt, shownWhole)},
            {"milliseconds", fieldRead(json::optionalMilliseconds, shownMilliseconds)},
            {"required milliseconds", fieldRead(json::requireMilliseconds, shownMilliseconds)},
            {"number", fieldRead(json::optionalNumber, shownNumber)},
            {"text", fieldRead(json::optionalString, shownText)},
            {"lenient text", fieldRead(json::lenientText, shownText)},
            {"lenient truncated int", fieldRead(json::lenientTruncatedInt, shownWhole)},
            {"lenient milliseconds", fieldRead(json::lenientMilliseconds, shownMilliseconds)},
        };
        const QJsonObject object = objectHolding(valueText);
        // A value text that is not valid JSON would also give an empty object and pass as a
        // missing key; this stops such a row.
        QCOMPARE(object.isEmpty(), valueText.isEmpty());
        // A name missing from the hash yields an empty std::function, and calling that throws
        // std::bad_function_call.
        QCOMPARE(readers.value(reader)(object), answer);
    }
};

QTEST_GUILESS_MAIN(JsonFieldsTest)
#include "tst_json_fields.moc"
