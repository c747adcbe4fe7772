/*
 * Checks, on values alone and with no window, how an explore location becomes a filter and is
 * written back. A table pairs raw locations with their canonical form, and that form is then
 * parsed again, so one pass must settle it. The remaining tests cover what the text doesn't show:
 * whether the tab was given, equality and hashing, copies, the facet count and the short location
 * of a new search.
 */
#include "core/navigation/ExploreResultsFilter.h"

#include <QSet>
#include <QTest>

using namespace zel;

namespace {

ExploreResultsFilter parse(const char *location) { return ExploreResultsFilter::fromUri(QUrl(QString::fromUtf8(location))); }

}

class ExploreResultsFilterTest : public QObject {
    Q_OBJECT
private slots:
    void parsesToItsCanonicalLocation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("bare") << "/explore" << "/explore?tab=tracks";
        // A plus sign in the query reads as a space, so "+neon+lights+" is " neon lights " until
        // it is trimmed; page 2 survives the cleaning around it.
        QTest::newRow("trimmed query, relevance dropped")
            << "/explore?q=+neon+lights+&sort=relevance&page=2" << "/explore?tab=tracks&q=neon+lights&page=2";
        QTest::newRow("unknown sort dropped") << "/explore?tab=movies&sort=loudest" << "/explore?tab=movies";
        QTest::newRow("year range kept") << "/explore?f_year=1990-1999" << "/explore?tab=tracks&f_year=1990-1999";
        QTest::newRow("two-digit year dropped") << "/explore?f_year=99" << "/explore?tab=tracks";
        QTest::newRow("short range end dropped") << "/explore?f_year=1990-99" << "/explore?tab=tracks";
        QTest::newRow("rating kept as sent") << "/explore?f_rating_min=7.5" << "/explore?tab=tracks&f_rating_min=7.5";
        QTest::newRow("ratings out of range dropped")
            << "/explore?f_rating_min=-1&f_rating_max=11" << "/explore?tab=tracks";
        QTest::newRow("rating word dropped") << "/explore?f_rating_max=high" << "/explore?tab=tracks";
        QTest::newRow("non-finite ratings dropped") << "/explore?f_rating_min=nan&f_rating_max=inf" << "/explore?tab=tracks";
        QTest::newRow("page zero") << "/explore?page=0" << "/explore?tab=tracks";
        QTest::newRow("negative page") << "/explore?page=-4" << "/explore?tab=tracks";
        QTest::newRow("page word") << "/explore?page=two" << "/explore?tab=tracks";
        QTest::newRow("large page kept") << "/explore?page=9999" << "/explore?tab=tracks&page=9999";
        // A tab passes through unchecked, unlike the sort and the recency, whose unknown values
        // are dropped.
        QTest::newRow("unknown tab kept") << "/explore?tab=concerts" << "/explore?tab=concerts";
        QTest::newRow("unknown recency dropped") << "/explore?tab=you&f_recency=old" << "/explore?tab=you";
        // The values hold "a&b=c+d/e" and "x#y". Written back undecoded, the ampersand would start
        // a new parameter and the hash would end the query.
        QTest::newRow("reserved characters in values")
            << "/explore?q=a%26b%3Dc%2Bd%2Fe&f_artist=x%23y" << "/explore?tab=tracks&q=a%26b%3Dc%2Bd%2Fe&f_artist=x%23y";
    }

    void parsesToItsCanonicalLocation()
    {
        QFETCH(QString, location);
        QFETCH(QString, canonical);
        const ExploreResultsFilter filter = ExploreResultsFilter::fromUri(QUrl(location));
        QCOMPARE(filter.toLocation(), canonical);
        QCOMPARE(filter.toString(), QStringLiteral("ExploreResultsFilter(") + canonical + QLatin1Char(')'));
        // Parsing the canonical form must change nothing, or a location could drift each time it
        // is read and written.
        QCOMPARE(ExploreResultsFilter::fromUri(QUrl(canonical)).toLocation(), canonical);
    }

    void theTabIsExplicitOnlyWhenGiven()
    {
        QVERIFY(!parse("/explore").tabExplicit);
        // An empty tab value counts as no choice.
        QVERIFY(!parse("/explore?tab=").tabExplicit);
        QVERIFY(parse("/explore?tab=tracks").tabExplicit);
        QCOMPARE(parse("/explore").page, 1);
    }

    void equalityIgnoresQuerySpacesAndTabChoice()
    {
        ExploreResultsFilter a = parse("/explore?q=neon");
        ExploreResultsFilter b = parse("/explore?tab=tracks&q=%20neon%20%20");
        // Without this difference between the two filters, the equality below would prove nothing
        // about the tab.
        QVERIFY(!a.tabExplicit && b.tabExplicit);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(QSet<ExploreResultsFilter>({a, b}).size(), 1);
        QVERIFY(a != parse("/explore?q=neon&page=2"));
        QVERIFY(a != parse("/explore?q=neon&f_mood=chill"));
    }

    void copyWithKeepsFiltersAndReturnsToPageOne()
    {
        const ExploreResultsFilter filter = parse("/explore?q=x&f_genre=pop&f_mood=chill&page=4");
        const ExploreResultsFilter sorted = filter.copyWith({.sort = QStringLiteral("newest")});
        // The source was on page 4; a copy that names no page falls back to page 1, which the
        // location leaves out.
        QCOMPARE(sorted.toLocation(), QStringLiteral("/explore?tab=tracks&q=x&sort=newest&f_genre=pop&f_mood=chill"));
        QVERIFY(sorted.tabExplicit);
        // The clear flag wins over a value given in the same call.
        const ExploreResultsFilter cleared = filter.copyWith({.fGenre = QStringLiteral("rock"), .clearFGenre = true});
        QCOMPARE(cleared.fGenre, std::nullopt);
        QCOMPARE(cleared.fMood, std::optional<QString>("chill"));
        QCOMPARE(filter.copyWith({.page = 7}).page, 7);
    }

    void countsActiveFacets()
    {
        // Genre and year count one each, both rating ends count as one together, and the recency
        // counts nothing: 3.
        QCOMPARE(parse("/explore?f_genre=pop&f_year=1999&f_rating_min=2&f_rating_max=8&f_recency=saved").activeFacetCount(), 3);
        QCOMPARE(parse("/explore?q=x&sort=newest").activeFacetCount(), 0);
        QCOMPARE(parse("/explore?f_genre=a&f_mood=b&f_country=c&f_artist=d&f_year=2000&f_language=e&f_rating_max=3")
                     .activeFacetCount(),
                 7);
    }

    void newSearchesNameOnlyTheQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("location");
        QTest::newRow("blank") << "   " << "/explore";
        QTest::newRow("trimmed") << "  neon lights " << "/explore?q=neon+lights";
        // Typed text must stay inside q: the ampersand and equals sign are encoded, so the
        // viewer's words can't add a tab parameter.
        QTest::newRow("hostile") << "a&tab=movies" << "/explore?q=a%26tab%3Dmovies";
    }

    void newSearchesNameOnlyTheQuery()
    {
        QFETCH(QString, text);
        QFETCH(QString, location);
        QCOMPARE(ExploreResultsFilter::locationForNewSearch(text), location);
        const ExploreResultsFilter filter = ExploreResultsFilter::fromUri(QUrl(location));
        QVERIFY(!filter.tabExplicit);
        QCOMPARE(filter.q, text.trimmed());
    }
};

QTEST_MAIN(ExploreResultsFilterTest)
#include "tst_explore_results_filter.moc"
