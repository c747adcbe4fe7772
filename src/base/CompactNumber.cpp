#include "CompactNumber.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace zel {
namespace {

struct Magnitude {
    qint64 size = 0;
    QStringView englishSuffix;
    QStringView persianSuffix;
};

// The short compact units of English and Persian (Persian keeps the number and its
// unit together with a no-break space); larger counts stay in trillions.
constexpr std::array<Magnitude, 4> kMagnitudes{{
    {1'000, u"K", u"\u00a0هزار"},
    {1'000'000, u"M", u"\u00a0میلیون"},
    {1'000'000'000, u"B", u"\u00a0میلیارد"},
    {1'000'000'000'000, u"T", u"\u00a0تریلیون"},
}};

}

QString compactNumber(qint64 count, QStringView languageCode)
{
    const bool persian = languageCode == u"fa";
    QLocale locale(persian ? QLocale::Persian : QLocale::English);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Works on the magnitude so that rounding is symmetric around zero; the minimum
    // value has no positive counterpart and is clamped by one.
    const quint64 magnitude = count < 0 ? quint64(-(count + 1)) + 1 : quint64(count);
    const QString sign = count < 0 ? locale.negativeSign() : QString();

    std::size_t unit = kMagnitudes.size();
    while (unit > 0 && magnitude < quint64(kMagnitudes[unit - 1].size))
        --unit;
    if (unit == 0)
        return locale.toString(count);
    --unit;

    const auto size = quint64(kMagnitudes[unit].size);
    const quint64 whole = magnitude / size;
    const quint64 rest = magnitude % size;
    // Below ten of the unit one decimal is kept, from ten on whole numbers only.
    quint64 tenths = whole < 10 ? whole * 10 + (rest * 10 + size / 2) / size
                                : (whole + (rest * 2 >= size ? 1 : 0)) * 10;
    if (tenths >= 10'000 && unit + 1 < kMagnitudes.size()) {
        ++unit;
        tenths = 10;
    }
    const Magnitude &chosen = kMagnitudes[unit];
    const QString number = tenths % 10 == 0 ? locale.toString(tenths / 10)
                                            : locale.toString(double(tenths) / 10, 'f', 1);
    return sign + number + (persian ? chosen.persianSuffix : chosen.englishSuffix).toString();
}

QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

}
