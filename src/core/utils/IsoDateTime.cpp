#include "IsoDateTime.h"

namespace zel {
namespace {

// The number written by `count` ASCII digits at `at`, or -1.
int isoDigits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd" at the start of the text; an invalid date when it is not one.
QDate isoDay(QStringView text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int year = isoDigits(text, 0, 4);
    const int month = isoDigits(text, 5, 2);
    const int day = isoDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

// "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ssZ" or "yyyy-MM-ddTHH:mm:ss.zzzZ"; an invalid moment for
// anything else, including values out of range, which Qt then judges.
QDateTime fixedFormMoment(QStringView text)
{
    const QDate day = isoDay(text);
    if (!day.isValid())
        return {};
    if (text.size() == 10)
        return day.startOfDay();
    const bool withMs = text.size() == 24;
    if ((text.size() != 20 && !withMs) || text[10] != u'T' || text[13] != u':' || text[16] != u':' || text.back() != u'Z'
        || (withMs && text[19] != u'.'))
        return {};
    const int hour = isoDigits(text, 11, 2);
    const int minute = isoDigits(text, 14, 2);
    const int second = isoDigits(text, 17, 2);
    const int ms = withMs ? isoDigits(text, 20, 3) : 0;
    if (hour < 0 || minute < 0 || second < 0 || ms < 0)
        return {};
    const QTime time(hour, minute, second, ms);
    return time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
}

}

std::optional<QDateTime> readIsoDateTime(QStringView text)
{
    QDateTime when = fixedFormMoment(text);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODateWithMs);
    return when.isValid() ? std::optional(when) : std::nullopt;
}

}
