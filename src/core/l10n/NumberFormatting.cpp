/*
 * Formats counts and byte sizes and swaps ASCII digits for those of a locale. Compact counts are
 * built in ASCII and converted last, while byte sizes are printed by QLocale directly because they
 * also need its decimal separator.
 */
#include "NumberFormatting.h"

#include "l10n/AppLocalizations.h"

#include <QLocale>
#include <array>

namespace zel {
namespace {

QLocale numberLocale(const AppLocalizations &l10n)
{
    QLocale locale(l10n.localeName.toString());
    // Without this, a size such as 1023 B would carry a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}

QString localizeDigitsForLocale(const QString &text, const QString &localeName)
{
    const QLocale locale(localeName);
    const QString zero = locale.toString(0);
    const QString nine = locale.toString(9);
    if (zero == u"0")
        return text;
    // The mapping below adds an offset to the zero digit, so it needs single-unit digits with nine
    // exactly 9 above zero.
    if (zero.size() != 1 || nine.size() != 1 || nine.at(0).unicode() - zero.at(0).unicode() != 9)
        return text;
    const char16_t firstDigit = zero.at(0).unicode();
    QString localized = text;
    // Persian "5" becomes U+06F0 + 5 = U+06F5; other characters, including digits already
    // localised, stay.
    for (QChar &c : localized) {
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(firstDigit + (c.unicode() - u'0')));
    }
    return localized;
}

QString localizeDigits(const QString &text, const AppLocalizations &l10n)
{
    return localizeDigitsForLocale(text, l10n.localeName.toString());
}

QString formatCompactCount(qint64 count, const AppLocalizations &l10n)
{
    QString text;
    // Integer division rounds down, so 999,999 reads "999K" and 1,999,999 reads "1M".
    if (count >= 1'000'000)
        text = QString::number(count / 1'000'000) + u'M';
    else if (count >= 1'000)
        text = QString::number(count / 1'000) + u'K';
    else
        text = QString::number(count);
    return localizeDigits(text, l10n);
}

QString formatBytes(qint64 bytes, const AppLocalizations &l10n)
{
    static constexpr std::array<QStringView, 4> kUnits{u"B", u"KB", u"MB", u"GB"};
    const QLocale locale = numberLocale(l10n);
    if (bytes < 0)
        return locale.toString(0) + QStringLiteral(" B");
    double value = double(bytes);
    std::size_t divisions = 0;
    // 1536 bytes divides once to "1.5 KB". The loop stops at the last unit, so larger sizes just
    // grow in GB.
    while (value >= 1024 && divisions < kUnits.size() - 1) {
        value /= 1024;
        ++divisions;
    }
    const QString number = divisions == 0 ? locale.toString(bytes) : locale.toString(value, 'f', 1);
    return number + u' ' + kUnits[divisions].toString();
}

}
