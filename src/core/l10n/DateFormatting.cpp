/*
 * Turns calendar dates into display text for the interface language. formatReleaseDate filters out
 * dates the conversion would reject, then branches on the locale: Persian goes through
 * gregorianToJalali, a month name table and digit localisation, other locales through QLocale. The
 * conversion is pure integer arithmetic on a day count and keeps no state.
 */
#include "DateFormatting.h"

#include "base/AppException.h"
#include "l10n/AppLocalizations.h"
#include "NumberFormatting.h"

#include <QLocale>
#include <QStringView>
#include <array>

namespace zel {
namespace {

// Counts for a common year; the leap day comes in through gy2 instead.
constexpr std::array<int, 12> kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr std::array<QStringView, 12> kJalaliMonthNames{
    u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
    u"مهر", u"آبان", u"آذر", u"دی", u"بهمن", u"اسفند",
};

}

JalaliDate gregorianToJalali(int year, int month, int day)
{
    // The rule's remainders are taken as non-negative, which holds from year 1 on.
    if (year < 1 || !QDate::isValid(year, month, day))
        throw FormatException(QStringLiteral("Not a Gregorian date: %1-%2-%3").arg(year).arg(month).arg(day));
    const qint64 gy = year;
    // From March on the year's own leap day has passed, so leap years are counted up to and
    // including gy; in January and February only those before it.
    const qint64 gy2 = month > 2 ? gy + 1 : gy;
    qint64 days = 355666 + 365 * gy + (gy2 + 3) / 4 - (gy2 + 99) / 100 + (gy2 + 399) / 400 + day
        + kDaysBeforeMonth[month - 1];
    qint64 jy = -1595 + 33 * (days / 12053);
    days %= 12053;
    jy += 4 * (days / 1461);
    days %= 1461;
    // The first year of a four-year block has 366 days (0 to 365), the others 365, hence the shift
    // by one. 20 March 2024 gives day count 1094997: 90 cycles leave 10227, which is 7 blocks and
    // 0 days, so 1 Farvardin 1403.
    if (days > 365) {
        jy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    JalaliDate result;
    result.year = int(jy);
    // Six months of 31 days fill days 0 to 185; day 186 is the first of month 7.
    if (days < 186) {
        result.month = int(1 + days / 31);
        result.day = int(1 + days % 31);
    } else {
        result.month = int(7 + (days - 186) / 30);
        result.day = int(1 + (days - 186) % 30);
    }
    return result;
}

QString formatReleaseDate(QDate date, const AppLocalizations &l10n)
{
    if (!date.isValid() || date.year() < 1)
        return {};
    const QString localeName = l10n.localeName.toString();
    if (localeName.startsWith(u"fa")) {
        const JalaliDate jalali = gregorianToJalali(date.year(), date.month(), date.day());
        const QString text = QString::number(jalali.day) + u' ' + kJalaliMonthNames[jalali.month - 1].toString()
            + u' ' + QString::number(jalali.year);
        return localizeDigits(text, l10n);
    }
    // The CLDR English pattern for the skeleton "yMMMd".
    return QLocale(localeName).toString(date, u"MMM d, yyyy");
}

}
