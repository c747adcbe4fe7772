/*
 * Checks how a kind filter and a sort order are read from a query, written into a library location
 * and applied to entries, and how a section name becomes criteria flags. The table-driven tests
 * come in pairs: a _data slot fills rows and the slot of the same name fetches them by column
 * name, so names and types must agree in both. Parsing is lenient, with unusable values falling
 * back to no kind and the recent order, and writing leaves those defaults out.
 */
#include "features/library/data/LibraryCriteria.h"
#include "features/library/data/LibraryViewOptions.h"

#include <QTest>

using namespace zel;

// Makes both types known to Qt's meta-type system, through which QTest stores column values. The
// macro specialises a Qt template, so it must stay at global scope.
Q_DECLARE_METATYPE(std::optional<zel::MediaKind>)
Q_DECLARE_METATYPE(zel::LibrarySort)

namespace {

// The title doubles as id and route id, so entries with different titles also differ in identity;
// the remaining fields keep their defaults.
LibraryEntry entryOf(const QString &title, MediaKind kind)
{
    return LibraryEntry{.id = title, .title = title, .kind = kind, .routeId = title};
}

QStringList titlesOf(const QList<LibraryEntry> &entries)
{
    QStringList titles;
    for (const LibraryEntry &entry : entries)
        titles << entry.title;
    return titles;
}

}

class LibraryViewOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // The query column is the input, kind and sort are what it must parse to, and location is what
    // those options must write for the section.
    void theQueryRoundTripsThroughTheLocation_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<std::optional<MediaKind>>("kind");
        QTest::addColumn<LibrarySort>("sort");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("location");
        using Q = QueryItems;
        QTest::newRow("nothing") << Q{} << std::optional<MediaKind>() << LibrarySort::recent << "playlists"
                                 << "/library/playlists";
        // The query names sort before kind while the location has kind first, so the writer sets
        // the order and doesn't keep the input's.
        QTest::newRow("kind and title") << Q{{"sort", "title"}, {"kind", "podcast"}} << std::optional(MediaKind::podcast)
                                        << LibrarySort::title << "likes" << "/library/likes?kind=podcast&sort=title";
        QTest::newRow("empty kind") << Q{{"kind", ""}} << std::optional<MediaKind>() << LibrarySort::recent << "likes"
                                    << "/library/likes";
        QTest::newRow("unknown kind") << Q{{"kind", "video"}} << std::optional<MediaKind>() << LibrarySort::recent
                                      << "likes" << "/library/likes";
        // Matching is case sensitive: Title isn't title, so the sort falls back to recent and
        // vanishes from the location.
        QTest::newRow("capital Title") << Q{{"sort", "Title"}} << std::optional<MediaKind>() << LibrarySort::recent
                                       << "likes" << "/library/likes";
        QTest::newRow("explicit recent") << Q{{"kind", "song"}, {"sort", "recent"}} << std::optional(MediaKind::song)
                                         << LibrarySort::recent << "likes" << "/library/likes?kind=song";
        // For a repeated key the last value wins: title then recent gives recent, which as the
        // default isn't written.
        QTest::newRow("last value counts") << Q{{"sort", "title"}, {"sort", "recent"}} << std::optional<MediaKind>()
                                           << LibrarySort::recent << "watch-later" << "/library/watch-later";
        QTest::newRow("sort only") << Q{{"sort", "title"}} << std::optional<MediaKind>() << LibrarySort::title
                                   << "continue-watching" << "/library/continue-watching?sort=title";
    }
    void theQueryRoundTripsThroughTheLocation()
    {
        QFETCH(QueryItems, query);
        QFETCH(std::optional<MediaKind>, kind);
        QFETCH(LibrarySort, sort);
        QFETCH(QString, section);
        QFETCH(QString, location);
        const LibraryViewOptions options = LibraryViewOptions::fromQuery(query);
        QCOMPARE(options, (LibraryViewOptions{kind, sort}));
        QCOMPARE(options.locationFor(section), location);
        // Compares options and not queries, since the written query can be shorter than the one
        // read: kind=song with sort=recent is written as kind=song alone, yet both parse to the
        // same options.
        QCOMPARE(LibraryViewOptions::fromQuery(options.toQuery()), options);
    }

    // Starts from two non-default values so that a copy which reset the other field would show up;
    // passing nullopt clears the kind filter.
    void copiesChangeOneField()
    {
        const LibraryViewOptions options{MediaKind::song, LibrarySort::title};
        QCOMPARE(options.withKind(std::nullopt), (LibraryViewOptions{std::nullopt, LibrarySort::title}));
        QCOMPARE(options.withKind(MediaKind::album), (LibraryViewOptions{MediaKind::album, LibrarySort::title}));
        QCOMPARE(options.withSort(LibrarySort::recent), (LibraryViewOptions{MediaKind::song, LibrarySort::recent}));
    }

    void applyFiltersAndSortsWithoutTouchingTheInput_data()
    {
        QTest::addColumn<std::optional<MediaKind>>("kind");
        QTest::addColumn<LibrarySort>("sort");
        QTest::addColumn<QStringList>("shown");
        // The recent order is the order of the input itself, so this row expects the entries just
        // as the test lists them.
        QTest::newRow("all, recent") << std::optional<MediaKind>() << LibrarySort::recent
                                     << QStringList{"banana", "Cherry", "apple", "Banana", "album"};
        // Title order ignores case: comparing raw characters would put Banana and Cherry ahead of
        // album. The pair that differs only in case keeps its input order, banana before Banana.
        QTest::newRow("all, title") << std::optional<MediaKind>() << LibrarySort::title
                                    << QStringList{"album", "apple", "banana", "Banana", "Cherry"};
        QTest::newRow("songs, title") << std::optional(MediaKind::song) << LibrarySort::title
                                      << QStringList{"apple", "banana", "Banana"};
        QTest::newRow("series") << std::optional(MediaKind::series) << LibrarySort::recent << QStringList{"Cherry"};
        QTest::newRow("none of the kind") << std::optional(MediaKind::artist) << LibrarySort::title << QStringList{};
    }
    void applyFiltersAndSortsWithoutTouchingTheInput()
    {
        QFETCH(std::optional<MediaKind>, kind);
        QFETCH(LibrarySort, sort);
        QFETCH(QStringList, shown);
        const QList<LibraryEntry> entries{entryOf("banana", MediaKind::song), entryOf("Cherry", MediaKind::series),
                                          entryOf("apple", MediaKind::song), entryOf("Banana", MediaKind::song),
                                          entryOf("album", MediaKind::album)};
        // Taken before apply runs, as the reference for the check that the input list is
        // unchanged.
        const QList<LibraryEntry> before = entries;
        QCOMPARE(titlesOf(LibraryViewOptions{kind, sort}.apply(entries)), shown);
        QCOMPARE(entries, before);
    }

    // The input runs series, song, series and the result is song, series: repeats collapse, and
    // the order is that of the kinds, not of first appearance.
    void kindsInFollowTheKindOrder()
    {
        QCOMPARE(LibraryViewOptions::kindsIn({entryOf("a", MediaKind::series), entryOf("b", MediaKind::song),
                                              entryOf("c", MediaKind::series)}),
                 (QList<MediaKind>{MediaKind::song, MediaKind::series}));
        QVERIFY(LibraryViewOptions::kindsIn({}).isEmpty());
    }

    void sectionsMapToCriteria_data()
    {
        QTest::addColumn<QString>("segment");
        // The number is a position in the list of booleans the test builds: 0 continueWatching, 1
        // likes, 2 myList, 3 playlists.
        QTest::addColumn<int>("flag"); // which flag is set; -1 for none
        QTest::newRow("continue") << "continue-watching" << 0;
        QTest::newRow("likes") << "likes" << 1;
        QTest::newRow("my list") << "watch-later" << 2;
        QTest::newRow("playlists") << "playlists" << 3;
        QTest::newRow("other") << "history" << -1;
    }
    void sectionsMapToCriteria()
    {
        QFETCH(QString, segment);
        QFETCH(int, flag);
        const LibraryCriteria criteria = LibraryCriteria::forSection(segment);
        // Comparing the four together also shows that no second flag is set: for likes, flag 1,
        // the expected list is false, true, false, false, and for -1 it's all false.
        QCOMPARE((QList<bool>{criteria.continueWatching, criteria.likes, criteria.myList, criteria.playlists}),
                 (QList<bool>{flag == 0, flag == 1, flag == 2, flag == 3}));
        QCOMPARE(criteria.isDefault(), flag < 0);
        // Criteria built separately from one segment must be equal and hash alike, as Qt's hash
        // containers require of a key.
        QCOMPARE(criteria == LibraryCriteria::forSection(segment), true);
        QCOMPARE(qHash(criteria) == qHash(LibraryCriteria::forSection(segment)), true);
    }
};

QTEST_GUILESS_MAIN(LibraryViewOptionsTest)
#include "tst_library_view_options.moc"
