/*
 * Turns the keys and names that come with content into labels for display. Genres, tags and
 * advisories are normalised and then looked up in constant tables, with the language deciding
 * which text is returned; quality labels are the same in every language. A name that no table
 * knows comes back as it was given, or in upper case for a quality, so an unknown value still
 * shows something.
 */
#include "ContentLabels.h"

#include "l10n/AppLocalizations.h"

#include <QRegularExpression>
#include <QStringView>
#include <array>
#include <optional>

namespace zel {
namespace {

// A row of the genre and tag tables. The key is compared exactly with a normalised name, so a key
// with a capital, a space or a hyphen would match nothing.
struct GenreName {
    QStringView key;
    QStringView persian;
};

// Keys are normalised genre names (see normalisedGenre).
constexpr std::array<GenreName, 60> kPersianGenres{{
    {u"action", u"اکشن"},
    {u"adventure", u"ماجراجویی"},
    {u"animation", u"انیمیشن"},
    {u"anime", u"انیمه"},
    {u"biography", u"زندگی‌نامه"},
    {u"comedy", u"کمدی"},
    {u"crime", u"جنایی"},
    {u"cyberpunk", u"سایبرپانک"},
    {u"darkcomedy", u"کمدی سیاه"},
    {u"documentary", u"مستند"},
    {u"drama", u"درام"},
    {u"dystopian", u"دیستوپیایی"},
    {u"electronic", u"الکترونیک"},
    {u"espionage", u"جاسوسی"},
    {u"family", u"خانوادگی"},
    {u"fantasy", u"فانتزی"},
    {u"fiction", u"داستانی"},
    {u"heist", u"سرقت"},
    {u"history", u"تاریخی"},
    {u"horror", u"ترسناک"},
    {u"indie", u"ایندی"},
    {u"legaldrama", u"درام حقوقی"},
    {u"martialarts", u"رزمی"},
    {u"medicaldrama", u"درام پزشکی"},
    {u"music", u"موسیقی"},
    {u"musical", u"موزیکال"},
    {u"mystery", u"معمایی"},
    {u"news", u"اخبار"},
    {u"noir", u"نوآر"},
    {u"paranormal", u"فراطبیعی"},
    {u"politicaldrama", u"درام سیاسی"},
    {u"pop", u"پاپ"},
    {u"postapocalyptic", u"پساآخرالزمانی"},
    {u"psychologicalthriller", u"هیجان‌انگیز روان‌شناختی"},
    {u"reality", u"واقع‌نما"},
    {u"realitytv", u"واقع‌نما"},
    {u"rock", u"راک"},
    {u"romance", u"عاشقانه"},
    {u"romanticcomedy", u"کمدی عاشقانه"},
    {u"satire", u"هجو"},
    {u"science", u"علمی"},
    {u"sciencefiction", u"علمی‌تخیلی"},
    {u"scifi", u"علمی‌تخیلی"},
    {u"sitcom", u"کمدی موقعیت"},
    {u"slasher", u"اسلشر"},
    {u"spaceopera", u"اپرای فضایی"},
    {u"sport", u"ورزشی"},
    {u"spy", u"جاسوسی"},
    {u"steampunk", u"استیمپانک"},
    {u"superhero", u"ابرقهرمانی"},
    {u"supernatural", u"ماوراءطبیعی"},
    {u"synthwave", u"سینت‌ویو"},
    {u"talkshow", u"گفت‌وگومحور"},
    {u"teendrama", u"درام نوجوانان"},
    {u"thriller", u"هیجان‌انگیز"},
    {u"truecrime", u"جنایی واقعی"},
    {u"vampire", u"خون‌آشام"},
    {u"war", u"جنگی"},
    {u"western", u"وسترن"},
    {u"zombie", u"زامبی"},
}};

// The other tags a search filters by: moods, languages and countries, keyed as genres.
constexpr std::array<GenreName, 20> kPersianTags{{
    {u"chill", u"آرام"},
    {u"energetic", u"پرانرژی"},
    {u"romantic", u"عاشقانه"},
    {u"dramatic", u"دراماتیک"},
    {u"workout", u"ورزشی"},
    {u"focus", u"تمرکز"},
    {u"english", u"انگلیسی"},
    {u"persian", u"فارسی"},
    {u"farsi", u"فارسی"},
    {u"spanish", u"اسپانیایی"},
    {u"french", u"فرانسوی"},
    {u"german", u"آلمانی"},
    {u"arabic", u"عربی"},
    {u"turkish", u"ترکی"},
    {u"iran", u"ایران"},
    {u"unitedstates", u"ایالات متحده"},
    {u"france", u"فرانسه"},
    {u"unitedkingdom", u"بریتانیا"},
    {u"germany", u"آلمان"},
    {u"turkey", u"ترکیه"},
}};

// Advisory keys keep an underscore between words, unlike genre keys, which drop it: "drug_use"
// here, but "darkcomedy" there.
struct AdvisoryLabel {
    QStringView key;
    QStringView english;
    QStringView persian;
};

// The size is written out, as in the tables above, and has to follow the rows: one row too many
// does not compile, and one too few leaves a row with an empty key that an empty name would match.
constexpr std::array<AdvisoryLabel, 6> kAdvisories{{
    {u"violence", u"Violence", u"خشونت"},
    {u"language", u"Language", u"الفاظ نامناسب"},
    {u"drug_use", u"Drug use", u"مصرف مواد مخدر"},
    {u"fear", u"Frightening scenes", u"صحنه‌های ترسناک"},
    {u"nudity", u"Nudity", u"برهنگی"},
    {u"flashing_lights", u"Flashing lights", u"نورهای چشمک‌زن"},
}};

// "Sci-Fi", "sci fi" and "SCI_FI" all read "scifi".
QString normalisedGenre(const QString &genre)
{
    // Static, so the pattern is compiled once. Removing whole runs of separators lets "Talk -
    // Show" and "Talk Show" both reach "talkshow".
    static const QRegularExpression separators(QStringLiteral("[\\s/&_-]+"));
    return genre.trimmed().toLower().remove(separators);
}

// The Persian name a table gives the normalised name; none when it has no entry.
template<std::size_t N>
std::optional<QString> persianName(const std::array<GenreName, N> &table, const QString &name)
{
    const QString key = normalisedGenre(name);
    for (const GenreName &entry : table) {
        if (entry.key == key)
            return entry.persian.toString();
    }
    return std::nullopt;
}

}

QString qualityLabel(const QString &quality)
{
    // Only the comparison uses the normalised text: " fhd " gives "FHD - 1080p", while an unlisted
    // "4k" falls through to the end and gives "4K".
    const QString normalised = quality.trimmed().toLower();
    if (normalised == u"sd")
        return QStringLiteral("SD - 480p");
    if (normalised == u"hd")
        return QStringLiteral("HD - 720p");
    if (normalised == u"fhd")
        return QStringLiteral("FHD - 1080p");
    return quality.toUpper();
}

QString localizedGenre(const QString &genre, const AppLocalizations &l10n)
{
    // The fallback is the genre as it came in, not its normalised key, so an unlisted "Neo-Noir"
    // keeps its capitals and hyphen.
    return l10n.isPersian() ? persianName(kPersianGenres, genre).value_or(genre) : genre;
}

QString localizedTag(const QString &tag, const AppLocalizations &l10n)
{
    // The tag table is asked first, then the genre table, then the tag itself is used. "Chill" is
    // found among the tags, and "Horror" only among the genres. A key present in both tables would
    // take its name from the tags.
    return l10n.isPersian() ? persianName(kPersianTags, tag).value_or(localizedGenre(tag, l10n)) : tag;
}

QString localizedAdvisory(const QString &key, const AppLocalizations &l10n)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]+"));
    // Runs of spaces and hyphens become one underscore, so "Drug - Use" reads "drug_use"; an
    // underscore already there is kept.
    const QString normalised = key.trimmed().toLower().replace(separators, QStringLiteral("_"));
    for (const AdvisoryLabel &label : kAdvisories) {
        if (label.key == normalised)
            return (l10n.isPersian() ? label.persian : label.english).toString();
    }
    return key;
}

QStringList localizedAdvisories(const QStringList &keys, const AppLocalizations &l10n)
{
    QStringList labels;
    labels.reserve(keys.size());
    // Each key gives one label, unknown and repeated ones included, so the labels line up with the
    // keys by index.
    for (const QString &key : keys)
        labels << localizedAdvisory(key, l10n);
    return labels;
}

}
