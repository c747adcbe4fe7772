/*
 * Turns a country code into a display name by walking a fixed table that pairs each code with its
 * English and Persian name.
 */
#include "CountryNames.h"

#include <QStringView>
#include <array>

namespace zel {
namespace {

struct Country {
    QStringView code;
    QStringView english;
    QStringView persian;
};

// The size is spelled out: a new row needs the 30 raised too, or the initialiser no longer fits
// and does not compile.
constexpr std::array<Country, 30> kCountries{{
    {u"IR", u"Iran", u"ایران"},
    {u"AF", u"Afghanistan", u"افغانستان"},
    {u"TJ", u"Tajikistan", u"تاجیکستان"},
    {u"AZ", u"Azerbaijan", u"جمهوری آذربایجان"},
    {u"AM", u"Armenia", u"ارمنستان"},
    {u"TR", u"Turkey", u"ترکیه"},
    {u"IQ", u"Iraq", u"عراق"},
    {u"AE", u"United Arab Emirates", u"امارات متحده عربی"},
    {u"US", u"United States", u"ایالات متحده"},
    {u"CA", u"Canada", u"کانادا"},
    {u"GB", u"United Kingdom", u"بریتانیا"},
    {u"DE", u"Germany", u"آلمان"},
    {u"FR", u"France", u"فرانسه"},
    {u"IT", u"Italy", u"ایتالیا"},
    {u"ES", u"Spain", u"اسپانیا"},
    {u"NL", u"Netherlands", u"هلند"},
    {u"SE", u"Sweden", u"سوئد"},
    {u"NO", u"Norway", u"نروژ"},
    {u"DK", u"Denmark", u"دانمارک"},
    {u"AT", u"Austria", u"اتریش"},
    {u"CH", u"Switzerland", u"سوئیس"},
    {u"BE", u"Belgium", u"بلژیک"},
    {u"AU", u"Australia", u"استرالیا"},
    {u"RU", u"Russia", u"روسیه"},
    {u"IN", u"India", u"هند"},
    {u"JP", u"Japan", u"ژاپن"},
    {u"KR", u"South Korea", u"کره جنوبی"},
    {u"BR", u"Brazil", u"برزیل"},
    {u"GR", u"Greece", u"یونان"},
    {u"IE", u"Ireland", u"ایرلند"},
}};

}

QString countryName(const QString &isoCode, bool persian)
{
    for (const Country &country : kCountries) {
        // The match is exact and case-sensitive, so "IR" gives a name while "ir" passes through;
        // toString copies the view into a QString the caller owns.
        if (country.code == isoCode)
            return (persian ? country.persian : country.english).toString();
    }
    return isoCode;
}

}
