/*
 * Checks how artist data is read, worded and paged, with no window and no server involved. JSON
 * goes in through the tryParse and fromJson readers, and the results either go back out through
 * toJson or pass to the formatters and the catalogue pager. A slot ending in _data fills a table,
 * and QTest runs the slot of the same name once for each row, so the column names and types must
 * agree between the two. Unreadable input is expected to be dropped field by field, leaving the
 * rest usable.
 */
#include "core/models/details/ArtistFacts.h"
#include "features/details/data/ArtistCatalogPage.h"
#include "features/details/data/ArtistFactsFormatters.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QTest>

using namespace zel;

// Holds no members, so the slots share no state and each can be run alone by name.
class ArtistFactsTest : public QObject {
    Q_OBJECT
private slots:
    void linksAdmitOnlyHttpAddressesWithAHost_data()
    {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<QString>("wantType"); // empty: refused
        QTest::addColumn<QString>("wantUrl");
        // A type that is not text does not refuse the link: 7 falls back to "website", while the
        // padded address is trimmed before it is kept.
        QTest::newRow("number type, padded address")
            << QJsonValue(7) << QJsonValue(QStringLiteral("  https://example.org/a  ")) << QStringLiteral("website")
            << QStringLiteral("https://example.org/a");
        // Trimming and lowering make " Wikipedia " and "wikipedia" the same type. The row also
        // shows that plain http is admitted beside https.
        QTest::newRow("type trimmed and lowered") << QJsonValue(QStringLiteral(" Wikipedia "))
                                                  << QJsonValue(QStringLiteral("http://w.example/x"))
                                                  << QStringLiteral("wikipedia") << QStringLiteral("http://w.example/x");
        // The refused rows leave the type null. The round trip below accepts a link with a null
        // type, so each refusal here is owed to the address.
        QTest::newRow("ftp") << QJsonValue() << QJsonValue(QStringLiteral("ftp://example.org/")) << QString() << QString();
        QTest::newRow("mail") << QJsonValue() << QJsonValue(QStringLiteral("mailto:a@example.org")) << QString() << QString();
        // The scheme is fine but the host between the second and third slash is empty, so a check
        // of the scheme alone would let this through.
        QTest::newRow("no host") << QJsonValue() << QJsonValue(QStringLiteral("https:///path")) << QString() << QString();
        QTest::newRow("script") << QJsonValue() << QJsonValue(QStringLiteral("javascript:alert(1)")) << QString() << QString();
        QTest::newRow("not text") << QJsonValue() << QJsonValue(5) << QString() << QString();
    }
    void linksAdmitOnlyHttpAddressesWithAHost()
    {
        QFETCH(QJsonValue, type);
        QFETCH(QJsonValue, url);
        QFETCH(QString, wantType);
        QFETCH(QString, wantUrl);
        const auto link = ArtistLink::tryParse(type, url);
        // An empty wantType marks a refused row, so this one comparison covers both outcomes. The
        // guard below then keeps refused rows from reading an empty optional.
        QCOMPARE(link.has_value(), !wantType.isEmpty());
        if (link) {
            QCOMPARE(link->type(), wantType);
            QCOMPARE(link->url(), wantUrl);
        }
    }

    void emptyFactsWriteNothingAndFullFactsRoundTrip()
    {
        // Unset facts leave no keys at all, not keys holding null, and an object without keys
        // reads back as empty facts.
        QCOMPARE(ArtistFacts{}.toJson(), QJsonObject());
        QVERIFY(ArtistFacts::fromJson(QJsonObject()).isEmpty());

        ArtistFacts facts;
        facts.externalIds = {{QStringLiteral("musicbrainz"), QStringLiteral("abc")}};
        // The optional is dereferenced unchecked, which holds only because this address has an
        // http scheme and a host.
        facts.links = {*ArtistLink::tryParse(QJsonValue(), QStringLiteral("https://example.org"))};
        facts.aliases = {QStringLiteral("The Band")};
        facts.country = QStringLiteral("IR");
        facts.kind = ArtistKind::group;
        facts.formed = QStringLiteral("1999");
        facts.bioGenerated = true;
        facts.genres = {QStringLiteral("rock")};
        facts.bioEn = QStringLiteral("Formed in 1999.");
        const QJsonObject json = facts.toJson();
        QCOMPARE(ArtistFacts::fromJson(json), facts);
        // Equal facts must hash alike, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(ArtistFacts::fromJson(json)), qHash(facts));
        QVERIFY(!json.contains(QLatin1String("born")));
    }

    void unexpectedTypesAreSkippedNeverFatal()
    {
        // Every field holds something wrong. Of three links only the first survives, since one is
        // plain text and one is ftp; the alias list loses its empty string and its number.
        // "Person" is not matched because of its capital, "true" is text and not a boolean, and a
        // lone genre string is not taken as a list.
        const QJsonObject json{
            {QStringLiteral("externalIds"), QJsonObject{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), 2}}},
            {QStringLiteral("links"),
             QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("https://ok.example")}}, QStringLiteral("text"),
                        QJsonObject{{QStringLiteral("url"), QStringLiteral("ftp://no.example")}}}},
            {QStringLiteral("aliases"), QJsonArray{QStringLiteral("x"), QString(), 3}},
            {QStringLiteral("country"), QString()},
            {QStringLiteral("kind"), QStringLiteral("Person")},
            {QStringLiteral("bioGenerated"), QStringLiteral("true")},
            {QStringLiteral("genres"), QStringLiteral("rock")},
        };
        const ArtistFacts facts = ArtistFacts::fromJson(json);
        // The parentheses around the map keep the preprocessor from reading the commas inside the
        // braces as separators of macro arguments.
        QCOMPARE(facts.externalIds, (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("1")}}));
        QCOMPARE(facts.links.size(), 1);
        QCOMPARE(facts.aliases, QStringList{QStringLiteral("x")});
        QVERIFY(!facts.country);
        QVERIFY(!facts.kind);
        QVERIFY(!facts.bioGenerated);
        QVERIFY(facts.genres.isEmpty());
    }

    void spansReadByKind_data()
    {
        QTest::addColumn<QString>("kind"); // "", "person" or "group"
        QTest::addColumn<QStringList>("dates"); // born, died, formed, disbanded
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("want"); // "~" for none
        // Only the year of a date is shown, so "1970-05-02" gives 1970. With no kind given, birth
        // and death dates are enough for a life span.
        QTest::newRow("life") << "" << QStringList{"1970-05-02", "2001", "", ""} << false << "1970–2001";
        QTest::newRow("life in Persian") << "" << QStringList{"1970-05-02", "2001", "", ""} << true << "۱۹۷۰–۲۰۰۱";
        QTest::newRow("born only") << "person" << QStringList{"1970", "", "", ""} << false << "b. 1970";
        QTest::newRow("formed makes a group") << "" << QStringList{"", "", "1999", ""} << false << "Since 1999";
        QTest::newRow("group until, Persian") << "group" << QStringList{"", "", "", "2010"} << true << "تا ۲۰۱۰";
        // A stated kind decides which dates count: the same 1999 that gives "Since 1999" without a
        // kind gives nothing for a person.
        QTest::newRow("person with group dates") << "person" << QStringList{"", "", "1999", ""} << false << "~";
        // "197" is too short to hold a four-digit year, so no span is made from it.
        QTest::newRow("short date") << "person" << QStringList{"197", "", "", ""} << false << "~";
    }
    void spansReadByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, dates);
        QFETCH(bool, persian);
        QFETCH(QString, want);
        ArtistFacts facts;
        if (!kind.isEmpty())
            facts.kind = kind == u"group" ? ArtistKind::group : ArtistKind::person;
        // The pointers follow the order of the dates column; reordering one without the other
        // would put years in the wrong fields.
        std::optional<QString> *fields[] = {&facts.born, &facts.died, &facts.formed, &facts.disbanded};
        for (int i = 0; i < 4; ++i) {
            // Empty entries stay unset, so the formatter sees a missing date and not an empty one.
            if (!dates.at(i).isEmpty())
                *fields[i] = dates.at(i);
        }
        const AppLocalizations &l10n = persian ? appLocalizationsFa() : appLocalizationsEn();
        // "~" replaces a missing span, so a row can tell "no span" from an empty string.
        QCOMPARE(formatArtistSpan(facts, l10n).value_or(QStringLiteral("~")), want);
    }

    void biographiesGenresAndKinds()
    {
        const auto text = [](const char *value) { return std::optional<QString>(QString::fromUtf8(value)); };
        // Persian text is the first argument. When it is blank it counts as missing, and the
        // English text is used even for "fa".
        QCOMPARE(selectArtistBio(text("  "), text("Hello"), QStringLiteral("fa")), QStringLiteral("Hello"));
        QCOMPARE(selectArtistBio(text("Salam"), text("Hello"), QStringLiteral("en")), QStringLiteral("Hello"));
        QCOMPARE(selectArtistBio(text("Salam"), text("Hello"), QStringLiteral("fa")), QStringLiteral("Salam"));
        QCOMPARE(selectArtistBio(std::nullopt, std::nullopt, QStringLiteral("en")), QString());
        // A capital follows the start, a hyphen or a slash, but not an ampersand, which is why
        // "r&b" becomes "R&b".
        QCOMPARE(formatArtistGenre(QStringLiteral("  hip-hop/rap ")), QStringLiteral("Hip-Hop/Rap"));
        QCOMPARE(formatArtistGenre(QStringLiteral("r&b")), QStringLiteral("R&b"));
        QCOMPARE(formatArtistKind(appLocalizationsEn(), ArtistKind::group), QStringLiteral("Band"));
        QCOMPARE(formatArtistKind(appLocalizationsFa(), ArtistKind::person), QStringLiteral("هنرمند"));
        QVERIFY(!formatArtistKind(appLocalizationsEn(), std::nullopt));
    }

    void catalogueBodiesAndCounts()
    {
        const ArtistCatalogPage defaults = ArtistCatalogPage::fromJson(QJsonObject());
        QCOMPARE(defaults.page, 1);
        QCOMPARE(defaults.pageSize, 24);
        QCOMPARE(defaults.total, 0);
        // Even an empty catalogue has one page, so a pager never shows zero pages.
        QCOMPARE(defaults.pageCount(), 1);
        // The page 2.9 is cut to 2, and 49 titles at 24 a page need three pages: 24, 24 and 1. The
        // count "3" is text and is dropped, and the unknown name "films" adds nothing to the sum.
        const ArtistCatalogPage page = ArtistCatalogPage::fromJson(QJsonObject{
            {QStringLiteral("page"), 2.9}, {QStringLiteral("total"), 49},
            {QStringLiteral("counts"), QJsonObject{{QStringLiteral("track"), 5}, {QStringLiteral("album"), QStringLiteral("3")},
                                                   {QStringLiteral("films"), 2}, {QStringLiteral("all"), 5}}}});
        QCOMPARE(page.page, 2);
        QCOMPARE(page.pageCount(), 3);
        QCOMPARE(page.counts.value(ArtistCatalogType::track), 5);
        QVERIFY(!page.counts.contains(ArtistCatalogType::album));
        // The server's own "all" beside the per-type counts is not added again.
        QCOMPARE(page.allCount(), 5);
    }

    void localPagesFilterSortAndStayInRange_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("type"); // ArtistCatalogType
        QTest::addColumn<int>("wantItems");
        QTest::addColumn<int>("wantTotal");
        // The list below holds 20 songs and 10 albums. All 20 songs fit on a page of 24, so page 2
        // is empty while the total still says 20.
        QTest::newRow("songs fit page 1") << 2 << int(ArtistCatalogType::track) << 0 << 20;
        // Page 2 starts after 24 of the 30 titles, which leaves 6.
        QTest::newRow("all, page 2") << 2 << int(ArtistCatalogType::all) << 6 << 30;
        QTest::newRow("far past the end") << 9 << int(ArtistCatalogType::all) << 0 << 30;
        // A page below 1 gives no titles; it is not moved to page 1.
        QTest::newRow("page 0") << 0 << int(ArtistCatalogType::all) << 0 << 30;
        QTest::newRow("negative page") << -3 << int(ArtistCatalogType::all) << 0 << 30;
    }
    void localPagesFilterSortAndStayInRange()
    {
        QFETCH(int, page);
        QFETCH(int, type);
        QFETCH(int, wantItems);
        QFETCH(int, wantTotal);
        QList<MediaItem> items;
        for (int i = 0; i < 30; ++i)
            items << MediaItem(MediaItem::Fields{.id = QString::number(i), .kind = i < 20 ? MediaKind::song : MediaKind::album});
        const ArtistCatalogPage result = pageArtistCatalog(items, page, 24, ArtistCatalogSort::title, ArtistCatalogType(type));
        QCOMPARE(result.items.size(), wantItems);
        QCOMPARE(result.total, wantTotal);
        // The total follows the chosen type, but allCount covers the whole list: for songs they
        // are 20 and 30.
        QCOMPARE(result.allCount(), 30);
    }

    void undatedTitlesSortLastBothWays()
    {
        const QDateTime early(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        const QList<MediaItem> items{MediaItem(MediaItem::Fields{.id = QStringLiteral("undated")}),
                                     MediaItem(MediaItem::Fields{.id = QStringLiteral("old"), .releasedAt = early}),
                                     MediaItem(MediaItem::Fields{.id = QStringLiteral("new"), .releasedAt = early.addYears(10)})};
        // Returns the sorted ids of one page. All three items fit on it, so paging cannot hide a
        // wrong order.
        const auto ids = [&items](ArtistCatalogSort sort) {
            QStringList out;
            for (const MediaItem &item : pageArtistCatalog(items, 1, 24, sort, ArtistCatalogType::all).items)
                out << item.id();
            return out;
        };
        QCOMPARE(ids(ArtistCatalogSort::newest), (QStringList{"new", "old", "undated"}));
        // Turning the newest order round would put the undated title first, so the two orders are
        // checked separately.
        QCOMPARE(ids(ArtistCatalogSort::oldest), (QStringList{"old", "new", "undated"}));
    }
};

// Runs on QCoreApplication, without a display. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(ArtistFactsTest)
#include "tst_artist_facts.moc"
