#pragma once

#include <QDate>
#include <QString>

namespace zel {

struct AppLocalizations;

// A day of the Persian solar calendar; month 1 is Farvardin.
struct JalaliDate {
    int day = 0;
    int month = 0;
    int year = 0;

    friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
};

// The Persian solar date of a Gregorian date, by the arithmetic rule on 33-year cycles
// of 12,053 days. Written out rather than taken from QCalendar's Jalali calendar, which
// follows a 2,820-year cycle and disagrees with this rule (and with ICU) in some years,
// e.g. from 20 March 2058. Raises FormatException for a date that does not exist or
// lies before the year 1.
JalaliDate gregorianToJalali(int year, int month, int day);

// A release date: Persian "۱ فروردین ۱۴۰۳" on the solar calendar, English "Mar 20, 2024".
// An invalid date, or one before the year 1, gives an empty text.
QString formatReleaseDate(QDate date, const AppLocalizations &l10n);

}
