/*
 * Checks the functions that form dates, digits, counts, sizes and labels, and the English and
 * Persian text tables, against fixed expected strings. Many tests come in pairs: a slot ending in
 * _data fills a table of rows, and Qt Test runs the slot of the same name once per row, which
 * reads the columns back with QFETCH. Rows carry a language code where a table is needed, and
 * table() turns it into the object passed on. The slots share no members, so none depends on
 * another having run. Calls written with zel:: need it where a slot has the function's name,
 * because the slot would otherwise be found first.
 */
#include "base/AppException.h"
#include "base/CompactNumber.h"
#include "core/l10n/ContentLabels.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/DurationFormatting.h"
#include "core/l10n/HtmlEntities.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/MediaKind.h"
#include "l10n/AppLocalizations.h"

#include <QTest>

using namespace zel;

namespace {

// A code other than "en" gives the Persian table, so a mistyped language in a row is not reported
// here: it shows up only as a Persian text where another was expected.
const AppLocalizations &table(const QString &language)
{
    return language == u"en" ? appLocalizationsEn() : appLocalizationsFa();
}

}

class LocalizationTest : public QObject {
    Q_OBJECT
private slots:
    // Rows marked "ICU" were produced once by another implementation, Node's
    // Intl.DateTimeFormat with the Persian calendar ('en-u-ca-persian' and 'fa-IR'), and
    // pasted here as expected values. 1403 is a leap year: Esfand has a 30th day.
    void gregorianToJalali_data()
    {
        // Values streamed into a row must follow the order and types of these columns. The QDate
        // is built as year, month, day, while the expected numbers run day, month, year.
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");

        // Several rows stand on both sides of a year's end. 19 March 2024 is Esfand 29, 1402 and
        // the next day opens 1403. That year is a leap year, so 20 March 2025 is still Esfand 30
        // and 1404 opens on the 21st, a day later in March than 1403 did.
        QTest::newRow("ICU new year 1403") << QDate(2024, 3, 20) << 1 << 1 << 1403;
        QTest::newRow("ICU last day of 1401") << QDate(2023, 3, 20) << 29 << 12 << 1401;
        QTest::newRow("ICU new year 1402") << QDate(2023, 3, 21) << 1 << 1 << 1402;
        QTest::newRow("ICU leap Esfand 30, 1403") << QDate(2025, 3, 20) << 30 << 12 << 1403;
        QTest::newRow("ICU new year 1404") << QDate(2025, 3, 21) << 1 << 1 << 1404;
        QTest::newRow("ICU last day of 1402") << QDate(2024, 3, 19) << 29 << 12 << 1402;
        QTest::newRow("ICU 2000-01-01") << QDate(2000, 1, 1) << 11 << 10 << 1378;
        QTest::newRow("ICU 1979-02-11") << QDate(1979, 2, 11) << 22 << 11 << 1357;
        // Months one to six have 31 days each, 186 together, and 186 days after 21 March 2026 is
        // 23 September. A wrong month length in the first half of the year would move this row off
        // day 1 of month 7.
        QTest::newRow("ICU first day of Mehr") << QDate(2026, 9, 23) << 1 << 7 << 1405;
        // Years where QCalendar's Jalali calendar reads a day differently.
        QTest::newRow("ICU 1897-06-01") << QDate(1897, 6, 1) << 12 << 3 << 1276;
        // If the leap day of 1436 were missed, 20 March 2058 would already read as the first day
        // of 1437 and the row below would read as the second.
        QTest::newRow("ICU leap Esfand 30, 1436") << QDate(2058, 3, 20) << 30 << 12 << 1436;
        QTest::newRow("ICU new year 1437") << QDate(2058, 3, 21) << 1 << 1 << 1437;
    }

    void gregorianToJalali()
    {
        QFETCH(QDate, gregorian);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        const JalaliDate expected{day, month, year};
        // The function takes its parts as year, month, day, but JalaliDate is filled as day,
        // month, year. Keep the two orders apart when adding a check.
        QCOMPARE(zel::gregorianToJalali(gregorian.year(), gregorian.month(), gregorian.day()), expected);
    }

    void gregorianToJalaliRefusesDatesThatDoNotExist()
    {
        // Each call is wrong in one part only: 2023 is not a leap year, so its February ends on
        // the 28th; there is no month 13; and a negative year is refused even with a good month
        // and day. The date must be refused, not rolled over to 1 March or to the next January.
        QVERIFY_THROWS_EXCEPTION(FormatException, zel::gregorianToJalali(2023, 2, 29));
        QVERIFY_THROWS_EXCEPTION(FormatException, zel::gregorianToJalali(2023, 13, 1));
        QVERIFY_THROWS_EXCEPTION(FormatException, zel::gregorianToJalali(-5, 1, 1));
    }

    // Persian and English rows are Node's Intl output (see gregorianToJalali_data).
    void formatReleaseDate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fa new year") << "fa" << QDate(2024, 3, 20) << QStringLiteral("۱ فروردین ۱۴۰۳");
        QTest::newRow("fa year end") << "fa" << QDate(2023, 3, 20) << QStringLiteral("۲۹ اسفند ۱۴۰۱");
        QTest::newRow("fa leap day") << "fa" << QDate(2025, 3, 20) << QStringLiteral("۳۰ اسفند ۱۴۰۳");
        QTest::newRow("fa Dey") << "fa" << QDate(2000, 1, 1) << QStringLiteral("۱۱ دی ۱۳۷۸");
        QTest::newRow("fa Bahman") << "fa" << QDate(1979, 2, 11) << QStringLiteral("۲۲ بهمن ۱۳۵۷");
        QTest::newRow("fa Khordad 1276") << "fa" << QDate(1897, 6, 1) << QStringLiteral("۱۲ خرداد ۱۲۷۶");
        QTest::newRow("en") << "en" << QDate(2024, 3, 20) << QStringLiteral("Mar 20, 2024");
        QTest::newRow("en year end") << "en" << QDate(1999, 12, 31) << QStringLiteral("Dec 31, 1999");
        // A default QDate is invalid. Formatting it gives an empty text, while gregorianToJalali
        // throws for a date that does not exist, so a caller can pass an unset release date
        // without catching anything.
        QTest::newRow("invalid") << "fa" << QDate() << QString();
    }

    void formatReleaseDate()
    {
        QFETCH(QString, language);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(zel::formatReleaseDate(date, table(language)), expected);
    }

    void digitsFollowTheLanguage()
    {
        // Only the digits change; the Latin letters and the space stay where they are. With the
        // English table the text comes back as it was.
        QCOMPARE(localizeDigits(QStringLiteral("S1 E12"), appLocalizationsFa()), QStringLiteral("S۱ E۱۲"));
        QCOMPARE(localizeDigits(QStringLiteral("S1 E12"), appLocalizationsEn()), QStringLiteral("S1 E12"));
        // This variant takes the language code instead of a table. The ten digits in order would
        // reveal a mapping that is shifted or has a gap.
        QCOMPARE(localizeDigitsForLocale(QStringLiteral("0123456789"), QStringLiteral("fa")),
                 QStringLiteral("۰۱۲۳۴۵۶۷۸۹"));

        // The media kind decides too, not just the language: for a song or an album the subtitle
        // keeps its Latin digits even in Persian. For a movie both numbers change, 2019 and 12,
        // while the word after them stays. The series row uses English, so it shows only that this
        // language leaves the text alone.
        const QString subtitle = QStringLiteral("2019 · 12 tracks");
        QCOMPARE(localizeSubtitleDigits(subtitle, MediaKind::song, appLocalizationsFa()), subtitle);
        QCOMPARE(localizeSubtitleDigits(subtitle, MediaKind::album, appLocalizationsFa()), subtitle);
        QCOMPARE(localizeSubtitleDigits(subtitle, MediaKind::movie, appLocalizationsFa()),
                 QStringLiteral("۲۰۱۹ · ۱۲ tracks"));
        QCOMPARE(localizeSubtitleDigits(subtitle, MediaKind::series, appLocalizationsEn()), subtitle);
    }

    void formatCompactCount_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // The count is cut to whole units, never rounded up and without decimals: 1,999,999 holds
        // one full million and reads 1M, and 1,500 reads 1K. compactNumber, tested further down,
        // rounds instead and would show 1.5K for the latter.
        QTest::newRow("a million") << "en" << qint64(1'000'000) << "1M";
        QTest::newRow("rounds down millions") << "en" << qint64(1'999'999) << "1M";
        QTest::newRow("rounds down thousands") << "en" << qint64(1'500) << "1K";
        QTest::newRow("below a thousand") << "en" << qint64(999) << "999";
        // A negative count keeps its sign and gets no suffix. In the Persian row further down the
        // minus stays the plain ASCII one in front of a Persian digit.
        QTest::newRow("negative") << "en" << qint64(-5) << "-5";
        QTest::newRow("Persian digits, Latin suffix") << "fa" << qint64(1'500) << "۱K";
        QTest::newRow("Persian negative") << "fa" << qint64(-5) << "-۵";
    }

    void formatCompactCount()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(zel::formatCompactCount(count, table(language)), expected);
    }

    void formatBytes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // The 1 has to be a qint64 before the shift, since shifting a 32-bit int by 40 places is
        // undefined.
        const qint64 tebibyte = qint64(1) << 40;
        // A negative size is shown as zero bytes instead of with a minus sign, unlike a negative
        // count in formatCompactCount.
        QTest::newRow("negative") << "en" << qint64(-1) << "0 B";
        // Below 1024 the number is whole and has no decimal. From 1024 on it is divided and gets
        // exactly one: 1536 / 1024 gives 1.5 KB.
        QTest::newRow("bytes") << "en" << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << "en" << qint64(1024) << "1.0 KB";
        QTest::newRow("KB") << "en" << qint64(1536) << "1.5 KB";
        QTest::newRow("MB") << "en" << qint64(5 * 1024 * 1024 + 512 * 1024) << "5.5 MB";
        // There is no unit above GB, so the number grows instead: 5 TiB is 5 x 1024 GB, shown as
        // 5120.0 without a thousands separator.
        QTest::newRow("GB is the largest unit") << "en" << 5 * tebibyte << "5120.0 GB";
        // In Persian the decimal sign changes along with the digits, from a point to U+066B, but
        // the unit stays in Latin letters.
        QTest::newRow("Persian KB") << "fa" << qint64(1536) << "۱٫۵ KB";
        QTest::newRow("Persian GB") << "fa" << 5 * tebibyte << "۵۱۲۰٫۰ GB";
        QTest::newRow("Persian negative") << "fa" << qint64(-1) << "۰ B";
    }

    void formatBytes()
    {
        QFETCH(QString, language);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(zel::formatBytes(bytes, table(language)), expected);
    }

    // Expected values are Node's Intl.NumberFormat(lang, {notation: 'compact'}) output,
    // produced once by that implementation and pasted here.
    void compactNumberMatchesIcu_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // The three lists are matched by position, so a new count needs its English and Persian
        // text at the same index. Many values sit on a rounding edge. With one digit before the
        // point a single decimal is kept and a half goes up: 1,250 gives 1.3K and 1,050 gives
        // 1.1K, where rounding halves to even would give 1.2K and 1K. From two digits on no
        // decimal is kept, so 99,500 gives 100K.
        const QList<qint64> counts{0, 1, 999, 1'000, 1'200, 1'250, 12'345, 123'456, 999'999, 1'000'000,
                                   1'500'000, 1'000'000'000, 1'050, 1'949, 9'950, 99'500, 999'499, 999'500,
                                   1'000'000'000'000, 2'500'000'000'000'000};
        // Rounding can carry into the next unit: 999,499 stays 999K, but 999,500 would be 1000K
        // and so reads 1M. After T there is no larger unit, which leaves 2500T, again without a
        // thousands separator.
        const QStringList english{"0", "1", "999", "1K", "1.2K", "1.3K", "12K", "123K", "1M", "1M",
                                  "1.5M", "1B", "1.1K", "1.9K", "10K", "100K", "999K", "1M", "1T", "2500T"};
        const QStringList persian{"۰", "۱", "۹۹۹", "۱ هزار", "۱٫۲ هزار", "۱٫۳ هزار", "۱۲ هزار", "۱۲۳ هزار",
                                  "۱ میلیون", "۱ میلیون", "۱٫۵ میلیون", "۱ میلیارد", "۱٫۱ هزار", "۱٫۹ هزار",
                                  "۱۰ هزار", "۱۰۰ هزار", "۹۹۹ هزار", "۱ میلیون", "۱ تریلیون", "۲۵۰۰ تریلیون"};
        // Each count makes two rows, one per language, named after the count so that a failure
        // tells which value broke.
        for (int i = 0; i < counts.size(); ++i) {
            QTest::addRow("en %lld", counts[i]) << "en" << counts[i] << english[i];
            // ICU joins number and unit with a no-break space.
            QTest::addRow("fa %lld", counts[i]) << "fa" << counts[i] << QString(persian[i]).replace(u' ', QChar(0xA0));
        }
    }

    void compactNumberMatchesIcu()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        // The language code is passed on as it is, so table() is not needed here.
        QCOMPARE(compactNumber(count, language), expected);
    }

    void countMessagesPickTheirForm()
    {
        const AppLocalizations &en = appLocalizationsEn();
        const AppLocalizations &fa = appLocalizationsFa();
        // In English only 1 takes the singular; 0 takes the plural like larger counts. The form
        // goes with the count, while the number shown may be compact: 1,200 reads "1.2K episodes".
        QCOMPARE(en.detailEpisodeCount(1), QStringLiteral("1 episode"));
        QCOMPARE(en.detailEpisodeCount(0), QStringLiteral("0 episodes"));
        QCOMPARE(en.detailEpisodeCount(1'200), QStringLiteral("1.2K episodes"));
        QCOMPARE(en.detailSeasonCount(2), QStringLiteral("2 seasons"));
        QCOMPARE(en.detailTrackCount(1), QStringLiteral("1 track"));
        QCOMPARE(en.detailDownloadingTrackCount(3), QStringLiteral("Downloading 3 tracks"));
        QCOMPARE(en.detailDownloadBatchPartialFailed(1), QStringLiteral("Couldn't start 1 download"));
        QCOMPARE(en.detailDownloadBatchPartialFailed(4), QStringLiteral("Couldn't start 4 downloads"));
        // The two forms differ in more than the noun, "needs" against "they need", so adding an s
        // to a shared sentence would not be enough.
        QCOMPARE(en.detailDownloadSkippedPremiumCount(1),
                 QStringLiteral("Skipped 1 premium title — needs ZELVANTA Premium"));
        QCOMPARE(en.detailDownloadSkippedPremiumCount(2),
                 QStringLiteral("Skipped 2 premium titles — they need ZELVANTA Premium"));
        QCOMPARE(en.libraryPlaylistItemCount(1), QStringLiteral("1 item"));
        QCOMPARE(en.settingsPrefetchCountEpisodes(5), QStringLiteral("5 episodes"));
        QCOMPARE(en.settingsAutoDeleteWatchedDays(1), QStringLiteral("1 day"));

        // The Persian noun stays the same after 1 and after 12; only the number in front of it
        // changes.
        QCOMPARE(fa.detailEpisodeCount(1), QStringLiteral("۱ قسمت"));
        QCOMPARE(fa.detailEpisodeCount(12), QStringLiteral("۱۲ قسمت"));
        // The space between the number and its unit word is a no-break space, so the two cannot be
        // split over a line end. The space before the noun is an ordinary one, and swapping the
        // two would fail the comparison.
        QCOMPARE(fa.detailEpisodeCount(1'200), QStringLiteral("۱٫۲\u00a0هزار قسمت"));
        QCOMPARE(fa.detailDownloadingTrackCount(3), QStringLiteral("در حال دانلود ۳ آهنگ"));
        QCOMPARE(fa.detailDownloadBatchPartialFailed(2), QStringLiteral("۲ دانلود شروع نشد"));
        QCOMPARE(fa.settingsAutoDeleteWatchedDays(30), QStringLiteral("۳۰ روز"));

        // Counted whole, not in the compact form: every download found again is there.
        QCOMPARE(en.downloadsRecovered(1),
                 QStringLiteral("Your downloads list could not be read; 1 download was found again."));
        // The same 1,200 that the episode count shortens to 1.2K appears here in full, with a
        // thousands separator.
        QCOMPARE(en.downloadsRecovered(1'200),
                 QStringLiteral("Your downloads list could not be read; 1,200 downloads were found again."));
        QCOMPARE(fa.downloadsRecovered(12), QStringLiteral("فهرست دانلودهای شما خوانده نشد؛ ۱۲ دانلود دوباره پیدا شد."));
    }

    void messagesWithArguments()
    {
        const AppLocalizations &en = appLocalizationsEn();
        const AppLocalizations &fa = appLocalizationsFa();
        // A speed shows at least one decimal, so 1.0 does not shrink to 1x, and a second one only
        // when it is needed, as in 0.25x.
        QCOMPARE(en.speedMenuValue(1.5), QStringLiteral("1.5x"));
        QCOMPARE(en.speedMenuValue(1.0), QStringLiteral("1.0x"));
        QCOMPARE(en.speedMenuValue(0.25), QStringLiteral("0.25x"));
        // A series title with "%" must come through untouched.
        QCOMPARE(en.playerEpisodeQueueTitle(QStringLiteral("100%1 Drama"), 2, 5), QStringLiteral("100%1 Drama — S2E5"));
        // The arguments are title, season, episode. The numbers are turned into Persian digits and
        // set in Persian words instead of the S2E5 form.
        QCOMPARE(fa.playerEpisodeQueueTitle(QStringLiteral("سریال"), 2, 5), QStringLiteral("سریال — فصل ۲ قسمت ۵"));
        QCOMPARE(en.playbackErrorFileCodec(QStringLiteral("HEVC")), QStringLiteral("This file uses HEVC."));
        QCOMPARE(fa.playbackErrorFileCodec(QStringLiteral("HEVC")), QStringLiteral("قالب این فایل HEVC است."));
        QCOMPARE(en.artistCountryName(QStringLiteral("IR")), QStringLiteral("Iran"));
        QCOMPARE(fa.artistCountryName(QStringLiteral("IR")), QStringLiteral("ایران"));
        QCOMPARE(en.artistCountryName(QStringLiteral("AE")), QStringLiteral("United Arab Emirates"));
        QCOMPARE(fa.artistCountryName(QStringLiteral("KR")), QStringLiteral("کره جنوبی"));
        // A code that has no name in the table comes back unchanged, so the caller still has
        // something to show.
        QCOMPARE(fa.artistCountryName(QStringLiteral("ZZ")), QStringLiteral("ZZ"));
    }

    // What the screens show of lengths, speeds, prices, counts and sleep choices, in the
    // forms of each language: Persian digits and decimal separator. The compact count keeps
    // its Latin suffix, and the built-in plan's prices are fixed texts, the same amounts in
    // both languages.
    void displayFormsReadInTheLanguage_data()
    {
        using namespace std::chrono_literals;
        // The texts are formed here, while the rows are built, and the test body only compares
        // them. That lets functions with different parameters share one test.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        const AppLocalizations &en = appLocalizationsEn();
        const AppLocalizations &fa = appLocalizationsFa();
        // 118 minutes split into 60 + 58, so hours and minutes are both shown. A film under a
        // minute is given in seconds instead of as 0 min.
        QTest::newRow("en film") << formatVideoDuration(118min, en) << "1 hr 58 min";
        QTest::newRow("fa film") << formatVideoDuration(118min, fa) << "۱ ساعت ۵۸ دقیقه";
        QTest::newRow("en short film") << formatVideoDuration(58s, en) << "58 sec";
        QTest::newRow("fa short film") << formatVideoDuration(58s, fa) << "۵۸ ثانیه";
        // 187 seconds are 3 x 60 + 7, and the seconds are padded to two digits: 3:07, not 3:7.
        QTest::newRow("en track") << formatTrackDuration(187s, en) << "3:07";
        QTest::newRow("fa track") << formatTrackDuration(187s, fa) << "۳:۰۷";
        QTest::newRow("en speed") << en.speedMenuValue(1.0) << "1.0x";
        QTest::newRow("fa speed") << fa.speedMenuValue(1.0) << "۱٫۰x";
        QTest::newRow("fa quarter speed") << fa.speedMenuValue(1.25) << "۱٫۲۵x";
        // The fixed texts are turned into QString explicitly because the column is declared as
        // QString, and Qt Test checks the type of what is streamed into a row.
        QTest::newRow("en monthly price") << QString(en.premiumBuiltInMonthlyPrice) << "$1.50 / month";
        // U+2068 and U+2069 isolate the amount from the right-to-left text around it, so the
        // dollar sign and the digits keep their order. They are invisible but count in the
        // comparison. The price is also written with a plain point, not with the Persian decimal
        // sign that the speeds use.
        QTest::newRow("fa monthly price") << QString(fa.premiumBuiltInMonthlyPrice) << QString::fromUtf8("ماهانه \u2068$۱.۵۰\u2069");
        QTest::newRow("fa after the trial") << QString(fa.premiumTrialThen)
                                            << QString::fromUtf8("پس از دوره آزمایشی، ماهانه \u2068$۱.۵۰\u2069");
        QTest::newRow("en count") << zel::formatCompactCount(1'500, en) << "1K";
        QTest::newRow("fa count") << zel::formatCompactCount(1'500, fa) << "۱K";
        QTest::newRow("fa episodes") << fa.detailEpisodeCount(12) << "۱۲ قسمت";
        QTest::newRow("en sleep choice") << en.playerSleepTimerMinutes(15) << "15 minutes";
        QTest::newRow("fa sleep choice") << fa.playerSleepTimerMinutes(15) << "۱۵ دقیقه";
        // A choice of 60 minutes stays in minutes; it is not turned into an hour as a film length
        // would be.
        QTest::newRow("fa last sleep choice") << fa.playerSleepTimerMinutes(60) << "۶۰ دقیقه";
    }
    void displayFormsReadInTheLanguage()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    void bothTablesHoldTheirTexts()
    {
        const AppLocalizations &en = appLocalizationsEn();
        const AppLocalizations &fa = appLocalizationsFa();
        QCOMPARE(en.localeName.toString(), QStringLiteral("en"));
        QCOMPARE(fa.localeName.toString(), QStringLiteral("fa"));
        QVERIFY(fa.isPersian());
        QVERIFY(!en.isPersian());
        QCOMPARE(QString(en.profileContentBlockedToast), QStringLiteral("Not available on this profile"));
        QCOMPARE(QString(fa.profileContentBlockedToast), QStringLiteral("در این پروفایل در دسترس نیست"));
        QCOMPARE(QString(fa.playbackErrorPremiumTitle),
                 QStringLiteral("این یک عنوان ویژه است — برای ادامهٔ پخش اشتراک تهیه کنید."));
        // These texts are only required to be present in both languages, so their wording can
        // change without touching the test. The loop goes over pointers because an initializer
        // list cannot hold references.
        for (const AppLocalizations *l10n : {&en, &fa}) {
            QVERIFY(!l10n->downloadsUnavailableItemLabel.isEmpty());
            QVERIFY(!l10n->playbackErrorStalled.isEmpty());
            QVERIFY(!l10n->playbackGateStreamLimitToast.isEmpty());
        }
        // Catches a text of one language copied into the other table, which a check for emptiness
        // would let pass.
        QVERIFY(QString(en.playbackErrorLoadFailed) != QString(fa.playbackErrorLoadFailed));
    }

    // Compound words, plural suffixes and verb prefixes keep the zero-width non-joiner
    // that Persian spelling puts between their parts.
    void persianCompoundsKeepTheirNonJoiner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const AppLocalizations &fa = appLocalizationsFa();
        QTest::newRow("register") << QString(fa.sidebarRegister) << QStringLiteral("ثبت\u200cنام");
        QTest::newRow("playlists") << QString(fa.libraryCategoryPlaylists) << QStringLiteral("پلی\u200cلیست\u200cها");
        QTest::newRow("explore sections") << QString(fa.exploreTabsLabel) << QStringLiteral("بخش\u200cهای کاوش");
        QTest::newRow("downloaded") << QString(fa.libraryCategoryDownloaded) << QStringLiteral("دانلودشده\u200cها");
        QTest::newRow("updated") << QString(fa.accountEditSaved) << QStringLiteral("پروفایل به\u200cروز شد");
        QTest::newRow("without loss") << QString(fa.premiumTagline)
                                      << QStringLiteral("بدون تبلیغ، آفلاین و بی\u200cافت کیفیت، روی هر صفحه\u200cای.");
        QTest::newRow("settings reset") << QString(fa.settingsReadFailedReset)
                                        << QStringLiteral("تنظیمات شما خوانده نشد و به حالت پیش\u200cفرض برگشت.");
        QTest::newRow("verb prefix") << QString(fa.authDemoNoteEmail)
                                     << QStringLiteral("نسخه نمایشی — هیچ ایمیلی ارسال نمی\u200cشود.");
    }
    void persianCompoundsKeepTheirNonJoiner()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void lookupOffersOnlyEnglishAndPersian()
    {
        // Comparing addresses shows that the lookup hands out the shared table itself and not an
        // equal copy. The territory plays no part: English for the United Kingdom and Persian for
        // Afghanistan find the same tables as the plain languages.
        QCOMPARE(&lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom)), &appLocalizationsEn());
        QCOMPARE(&lookupAppLocalizations(QLocale(QStringLiteral("fa_AF"))), &appLocalizationsFa());
        // The exception is caught by hand because its message matters too: it must name the
        // refused language in quotes. If nothing is thrown, QFAIL ends the test.
        try {
            lookupAppLocalizations(QLocale(QLocale::German));
            QFAIL("German has no texts");
        } catch (const UnsupportedLocaleException &error) {
            QVERIFY(error.text().contains(QStringLiteral("\"de\"")));
        }
    }

    // A hand-edited language setting gets the Persian texts instead of failing.
    void anUnofferedLanguageSettingReadsPersian()
    {
        QCOMPARE(&appLocalizationsFor(QStringLiteral("en")), &appLocalizationsEn());
        QCOMPARE(&appLocalizationsFor(QStringLiteral("fa")), &appLocalizationsFa());
        // German, which makes lookupAppLocalizations throw, is accepted here and yields the
        // Persian table, as do a malformed code and a null string.
        QCOMPARE(&appLocalizationsFor(QStringLiteral("de")), &appLocalizationsFa());
        QCOMPARE(&appLocalizationsFor(QStringLiteral("zz-garbage")), &appLocalizationsFa());
        QCOMPARE(&appLocalizationsFor(QString()), &appLocalizationsFa());
    }

    void qualityLabels_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("expected");
        // Known codes are matched without regard to case or outer spaces, so "  HD " still finds
        // its label. An unknown code is only put in upper case and keeps its spaces: " uhd "
        // becomes " UHD ".
        QTest::newRow("sd") << "sd" << "SD - 480p";
        QTest::newRow("HD with spaces") << "  HD " << "HD - 720p";
        QTest::newRow("fhd mixed case") << "FhD" << "FHD - 1080p";
        QTest::newRow("unknown") << "4k" << "4K";
        QTest::newRow("unknown keeps spaces") << " uhd " << " UHD ";
    }

    void qualityLabels()
    {
        QFETCH(QString, quality);
        QFETCH(QString, expected);
        QCOMPARE(qualityLabel(quality), expected);
    }

    void genresAndAdvisories()
    {
        const AppLocalizations &en = appLocalizationsEn();
        const AppLocalizations &fa = appLocalizationsFa();
        // Outer spaces are ignored when a genre is looked up, and a double space inside counts as
        // one. A genre without a translation, such as Polka, comes back as given, and so does
        // Sci-Fi with the English table.
        QCOMPARE(localizedGenre(QStringLiteral("Sci-Fi"), fa), QStringLiteral("علمی‌تخیلی"));
        QCOMPARE(localizedGenre(QStringLiteral(" Romantic  Comedy "), fa), QStringLiteral("کمدی عاشقانه"));
        QCOMPARE(localizedGenre(QStringLiteral("Reality/TV"), fa), QStringLiteral("واقع‌نما"));
        QCOMPARE(localizedGenre(QStringLiteral("Polka"), fa), QStringLiteral("Polka"));
        QCOMPARE(localizedGenre(QStringLiteral("Sci-Fi"), en), QStringLiteral("Sci-Fi"));

        // Advisories are rewritten in English as well: "Drug Use" gets the label's own capitals,
        // and a hyphen is read as a space. One without a label is returned unchanged, here Gore.
        QCOMPARE(localizedAdvisory(QStringLiteral("Drug Use"), en), QStringLiteral("Drug use"));
        QCOMPARE(localizedAdvisory(QStringLiteral(" flashing-lights "), en), QStringLiteral("Flashing lights"));
        QCOMPARE(localizedAdvisory(QStringLiteral("fear"), fa), QStringLiteral("صحنه‌های ترسناک"));
        QCOMPARE(localizedAdvisory(QStringLiteral("Gore"), fa), QStringLiteral("Gore"));
        // The list keeps its order and length. The unknown "x" stays in its place between the two
        // translated entries instead of being left out.
        QCOMPARE(localizedAdvisories({QStringLiteral("nudity"), QStringLiteral("x"), QStringLiteral("violence")}, en),
                 QStringList({QStringLiteral("Nudity"), QStringLiteral("x"), QStringLiteral("Violence")}));
    }

    void htmlEntities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no ampersand") << "plain text" << "plain text";
        QTest::newRow("amp") << "Tom &amp; Jerry" << "Tom & Jerry";
        // The & that comes out of the first replacement must not join with the "amp;" behind it to
        // form a new entity. Decoding repeatedly would end in a bare & and change text that was
        // escaped twice on purpose.
        QTest::newRow("one pass only") << "&amp;amp;" << "&amp;";
        QTest::newRow("decimal") << "It&#39;s" << "It's";
        // This code point lies above U+FFFF, so it takes two UTF-16 units in a QString. Putting
        // the number into a single QChar would lose its upper bits.
        QTest::newRow("hex") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("upper-case hex marker") << "&#X41;" << "A";
        QTest::newRow("names") << "&lt;b&gt;&quot;&apos;&nbsp;" << "<b>\"' ";
        // Names outside the supported set are left as they stand, ampersand and semicolon
        // included, so nothing of the text is lost.
        QTest::newRow("unknown name") << "&hellip; &copy;" << "&hellip; &copy;";
        // U+10FFFF is the last code point, and this is the number right after it. The entity stays
        // as text instead of becoming a replacement character.
        QTest::newRow("beyond Unicode") << "&#x110000;" << "&#x110000;";
        // 0xD800 and 56320, which is 0xDC00, are halves of surrogate pairs and not characters on
        // their own, so hex and decimal forms alike stay undecoded.
        QTest::newRow("surrogate") << "&#xD800; &#56320;" << "&#xD800; &#56320;";
        // The number has more digits than a 64-bit integer can hold. It must be left alone, not
        // wrapped round to some other, valid character.
        QTest::newRow("overflowing number") << "&#99999999999999999999999;" << "&#99999999999999999999999;";
        // Without the x the digits are read as decimal, and F is not one. The entity is left whole
        // instead of being decoded from the leading 1.
        QTest::newRow("hex digits without marker") << "&#1F;" << "&#1F;";
        QTest::newRow("no semicolon") << "AT&T" << "AT&T";
    }

    void htmlEntities()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(unescapeHtmlEntities(text), expected);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// afterwards because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(LocalizationTest)
#include "tst_localization.moc"
