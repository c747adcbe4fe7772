/*
 * Drives the explore screen, its filter sheet, rows and pager with clicks and keys, then checks
 * the location, the requests and the widgets that result. Most tests build a fixture, open a
 * location, advance the fake clock so the repositories answer, and wait for the body's object name
 * to change. The fixture doesn't swap the screen when the location changes, so a test that follows
 * a link deletes the screen and opens the new location itself. Where exact answers matter,
 * repositories over a loopback server are set before the screen is opened.
 */
#include "app/routing/AppRouter.h"
#include "CatalogueFixtures.h"
#include "core/cache/AppCache.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/InputModality.h"
#include "core/navigation/HistoryService.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/VirtualCells.h"
#include "core/widgets/pages/ExplorePager.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/states/StateViews.h"
#include "FakeClock.h"
#include "features/explore/controllers/ExploreController.h"
#include "features/explore/controllers/ExploreResultsController.h"
#include "features/explore/data/ExploreRepository.h"
#include "features/explore/data/Rail.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "features/explore/screens/ExploreRailScreen.h"
#include "features/explore/screens/ExploreScreen.h"
#include "features/explore/widgets/ArtistAvatarGrid.h"
#include "features/explore/widgets/ExploreFacetBar.h"
#include "features/explore/widgets/ExploreFilterSheet.h"
#include "features/explore/widgets/ExploreRowList.h"
#include "features/explore/widgets/ExploreSongRow.h"
#include "features/explore/widgets/ExploreTabRow.h"
#include "features/explore/widgets/RecentlyViewedList.h"
#include "features/explore/widgets/RecentSearchChips.h"
#include "features/explore/widgets/SuggestOverlayHost.h"
#include "features/explore/widgets/YouResultsSections.h"
#include "LoopbackApi.h"
#include "ObservedSearch.h"
#include "PaintCounter.h"
#include "RenderedContrast.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassSegmentedControl.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QScrollArea>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QTest>
#include <QUrlQuery>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace zel;
using namespace zel::test;
using namespace std::chrono_literals;

namespace {

using PageList = QList<std::optional<int>>;

// The explore page of a location in a window, on the built-in catalogue, with the app's
// routes under a history of its own.
struct ExploreFixture {
    // Members are built from the top down and destroyed from the bottom up, so the language, clock
    // and stores are in place before the router and window, and outlive them.
    ScopedLanguage language;
    FakeClock clock;
    ScopedStores stores;
    AppCache cache;
    std::unique_ptr<Router> router = createAppRouter();
    ScrollStateRegistry scrollStates;
    // Built from scrollStates, so it has to stay declared below it.
    HistoryService history{scrollStates};
    // The app's window: its glass background shows around and under the page.
    GlassScaffold window;
    ExploreScreen *screen = nullptr;

    // Sets the state that the screen reaches through app-wide setters: layout direction, cache and
    // history. All of it has to be set before open() makes a screen. The width can be chosen per
    // test; the height is 900 unless the test resizes the window before opening.
    explicit ExploreFixture(const QString &code = QStringLiteral("en"), int width = 1280) : language(code)
    {
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        setAppCache(&cache);
        history.attach(*router);
        setAppHistory(&history);
        window.resize(width, 900);
        DpadTraversalPolicy::install(&window);
    }
    ~ExploreFixture()
    {
        // The screen goes first, while the cache and history it may use are still set. Left to the
        // window, it would be destroyed after both had been reset. A test that has deleted the
        // screen itself must leave the pointer null, or this would delete it twice.
        delete screen;
        setAppHistory(nullptr);
        setAppCache(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void open(const QString &location)
    {
        // Replaces the pointer without deleting an earlier screen, so a test that opens a second
        // location deletes the first screen beforehand.
        screen = new ExploreScreen(ExploreResultsFilter::fromUri(QUrl(location)), &window);
        screen->resize(window.size());
        // A child added to a window that is already visible stays hidden until it is shown, which
        // matters when a second screen is opened.
        screen->show();
        window.show();
        QApplication::setActiveWindow(&window);
        // QVERIFY returns from this helper only: the test is marked as failed, but the caller runs
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The built-in repositories answer after their latency.
    void answer()
    {
        // One second of fake time makes the answers due and processEvents delivers them. Deferred
        // deletions are sent by hand because processEvents alone, outside an event loop, leaves
        // them waiting, and replaced widgets would still be found by name.
        clock.advance(1s);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return screen->findChild<T *>(name);
    }
    QString location() const { return router->location(); }
    ExploreTabRow *tabRow() const { return screen->findChild<ExploreTabRow *>(); }
    // Clicks the tab's segment in the tab row.
    void tapTab(const QString &tab) const
    {
        // The index is looked up in the tabs shown at the moment, as the row offers different tabs
        // on the landing and on the results. A tab that isn't shown gives -1 and fails with its
        // name instead of clicking elsewhere.
        ExploreTabRow *row = tabRow();
        const int index = int(row->shownTabs().indexOf(tab));
        QVERIFY2(index >= 0, qPrintable(tab));
        QTest::mouseClick(row->control(), Qt::LeftButton, {}, row->control()->segmentRect(index).center().toPoint());
    }
};

QString exploreQueryOf(const RecordedRequest &request, const char *key)
{
    // Takes what follows the question mark: for "/search?page=2&q=rock" that is "page=2&q=rock".
    // With no question mark indexOf gives -1 and the whole target is taken, where the key isn't
    // found, so the result is empty. Decoding turns an encoded comma back into the one the tests
    // compare with; QUrlQuery leaves a plus sign as it is.
    const QByteArray target = request.target;
    return QUrlQuery(QString::fromLatin1(target.mid(target.indexOf('?') + 1)))
        .queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

QByteArray searchBody(const QStringList &ids, int total, const QStringList &sorts = {QStringLiteral("relevance")})
{
    // The total is independent of the number of ids, so a test can claim 60 matches while sending
    // two items and still get a second page. The sorts are what the sort menu will offer.
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{"id", id}, {"title", id}, {"kind", "song"}});
    return QJsonDocument(QJsonObject{{"items", items},
                                     {"meta", QJsonObject{{"total", total}, {"available_sorts", QJsonArray::fromStringList(sorts)}}}})
        .toJson();
}

QJsonArray tagOptions(int count)
{
    // Options count from 1: value "g1" with label "Tag 1". Chips are named after the value, while
    // the option search matches the label.
    QJsonArray options;
    for (int i = 1; i <= count; ++i)
        options.append(QJsonObject{{"value", QStringLiteral("g%1").arg(i)}, {"label", QStringLiteral("Tag %1").arg(i)}});
    return options;
}

// The filter facets the service describes: genre with the given number of options, a
// searchable artist facet, the years 1990 to 2000 and the rating 0 to 10.
QByteArray facetsBody(int genreOptions)
{
    // The last facet has a control the sheet shows no section for; the tag section test relies on
    // it being absent.
    const QJsonArray facets{
        QJsonObject{{"key", "genre"}, {"control", "multi"}, {"options", tagOptions(genreOptions)}},
        QJsonObject{{"key", "artist"}, {"control", "multi"}, {"searchable", true}},
        QJsonObject{{"key", "year"}, {"control", "year_range"}, {"options", QJsonObject{{"min", 1990}, {"max", 2000}}}},
        QJsonObject{{"key", "rating"}, {"control", "range"}, {"options", QJsonObject{{"min", 0}, {"max", 10}}}},
        QJsonObject{{"key", "format"}, {"control", "single"}, {"options", tagOptions(3)}}};
    return QJsonDocument(QJsonObject{{"facets", facets}}).toJson();
}

QByteArray personsBody(const QStringList &names)
{
    // The id is the name in lower case, so "Adele" is chosen as "adele" and the two can be told
    // apart in the checks.
    QJsonArray suggestions;
    for (const QString &name : names)
        suggestions.append(QJsonObject{{"id", name.toLower()}, {"title", name}, {"suggest_type", "person"}});
    // One suggestion that isn't a person goes into each answer. The artist chips must leave it
    // out, so an expected list of names also proves the filtering by type.
    suggestions.append(QJsonObject{{"id", "m1"}, {"title", "A song"}, {"suggest_type", "media"}});
    return QJsonDocument(QJsonObject{{"suggestions", suggestions}}).toJson();
}

// The filter sheet alone in a window, over the service on loopback.
struct SheetFixture {
    // The repositories take the client of api and the observer wraps the suggest repository, so
    // each is declared below what it is built from.
    ScopedLanguage language;
    FakeClock clock;
    LoopbackApi api;
    RemoteSearchFacetsRepository facets{api.client};
    RemoteSuggestRepository remoteSuggest{api.client};
    ObservedSuggest suggest{remoteSuggest};
    // Declared after the repositories so that it is destroyed before them, taking the sheet, its
    // child, along while what the sheet was given still exists.
    QWidget window;
    ExploreFilterSheet *sheet = nullptr;

    explicit SheetFixture(int genreOptions = 13, const QString &code = QStringLiteral("en")) : language(code)
    {
        // Queued before the sheet exists, because opening the sheet is what asks for the facets.
        api.server.enqueue("/search/facets", ScriptedResponse::json(facetsBody(genreOptions)));
        window.resize(600, 1400);
    }
    void open(const QString &location = QStringLiteral("/explore?tab=tracks&q=rock&sort=newest"))
    {
        // The sheet needs no show() of its own: it is made before its window is first shown and
        // appears with it.
        sheet = new ExploreFilterSheet(ExploreResultsFilter::fromUri(QUrl(location)), facets, suggest, &window);
        sheet->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The genre section stands for the arrival of the facets. After this wait a test can look
        // up chips and sliders directly.
        QTRY_VERIFY(sheet->findChild<QWidget *>("explore-facet-section-genre"));
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return sheet->findChild<T *>(name);
    }
    // Lets the swapped parts of the sheet show and the old ones go.
    static void settle()
    {
        // The order matters: the events come first, as they may replace parts of the sheet, then
        // the deletions those replacements left behind. Otherwise a lookup by name could find an
        // old chip beside its successor.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList chipNames(const QString &prefix) const
    {
        // Returns names without their prefix, so "explore-facet-genre-g3" gives "g3". Visibility
        // is asked relative to the sheet: a folded chip counts as hidden, but one merely scrolled
        // out of view still counts as shown.
        settle();
        QStringList names;
        for (auto *chip : sheet->findChildren<AppChip *>())
            if (chip->objectName().startsWith(prefix) && chip->isVisibleTo(sheet))
                names << chip->objectName().mid(prefix.size());
        return names;
    }
    void tap(const QString &name)
    {
        // Settles before the lookup because an earlier tap may have rebuilt the chips; for the
        // same reason the tests pass names here and keep no pointers between taps.
        settle();
        auto *widget = find<QAbstractButton>(name);
        QVERIFY2(widget, qPrintable(name));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void typeArtist(const QString &text)
    {
        auto *field = find<GlassTextField>("explore-artist-search");
        // Focus comes first so that the field is in the state a typing viewer would leave it in;
        // the old text is cleared so that the lookup is for the new text alone.
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }
    bool artistSpinner() const
    {
        // A loading indicator that doesn't exist and one that is hidden both count as no spinner.
        settle();
        auto *loading = find<QWidget>("explore-artist-loading");
        return loading && loading->isVisibleTo(sheet);
    }
};

// Moves a thumb of a range slider by whole key steps.
void stepThumb(GlassSlider *slider, GlassSlider::Thumb thumb, int steps)
{
    // The keyboard moves one thumb at a time and Return switches to the other, so it is pressed
    // only when the wrong thumb is active. The sign gives the direction: -1 presses Left once, 9
    // presses Right nine times.
    slider->setFocus();
    if (slider->keyboardThumb() != thumb)
        QTest::keyClick(slider, Qt::Key_Return);
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(slider, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
}

// The slider widgets of the sheet as soon as the facets have arrived.
GlassSlider *sliderOf(const SheetFixture &f, const char *name) { return f.find<GlassSlider>(name); }

// The sheet in a theme and the language's direction, shown over the theme's background
// and active, driven by keys.
void showThemedSheet(SheetFixture &f, const QString &language, GlassBrightness brightness)
{
    // Direction, theme and background are set on the window before open() builds the sheet in it,
    // so the sheet starts out with them and needs no later change.
    const GlassTheme theme = GlassTheme::simple(brightness);
    f.window.setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
    GlassTheme::provide(&f.window, theme);
    QPalette palette = f.window.palette();
    // The pictures are taken of the whole window, so its own background has to match the theme;
    // contrast would otherwise be measured against the platform's default colour.
    palette.setColor(QPalette::Window, theme.background);
    f.window.setPalette(palette);
    f.window.setAutoFillBackground(true);
    f.open();
    QApplication::setActiveWindow(&f.window);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // This override belongs to a process-wide instance. Each caller must reset it to nullopt,
    // which the tests do with a scope guard so that a failed check resets it too.
    InputModality::instance().setKeyDriven(true);
}

// How far a thumb's edge stands out from what lies just outside it, all the way round:
// at each of 36 bearings, the strongest of the pixels along its rim against the pixel a
// little way out; the weakest bearing counts.
double thumbEdgeContrast(const QImage &picture, QPointF centre)
{
    // As an example, take a radius of 10 and a centre at (100, 50). At bearing 0 the outside pixel
    // has x 112, and the rim pixels have x 109, 109 and 108 after rounding down.
    const qreal radius = GlassSliderTokens::thumbDiameter / 2;
    // Window coordinates are used directly as pixel coordinates, which requires a picture with a
    // device pixel ratio of 1.
    const auto pixelAt = [&picture](QPointF point) {
        return picture.pixel(int(std::floor(point.x())), int(std::floor(point.y())));
    };
    // Contrast ratios as WCAG defines them run from 1 to 21, so 21 is a neutral start for a
    // minimum and 1, below, for a maximum.
    double weakest = 21;
    for (int degrees = 0; degrees < 360; degrees += 10) {
        const qreal angle = qDegreesToRadians(qreal(degrees));
        const QPointF bearing(std::cos(angle), std::sin(angle));
        const QRgb outside = pixelAt(centre + bearing * (radius + 2));
        double strongest = 1;
        // Smoothing blends the outermost pixels of a circle with the background, so three depths
        // are sampled and the clearest one stands for the rim.
        for (const qreal in : {0.5, 1.0, 1.5})
            strongest = std::max(strongest, contrastRatio(pixelAt(centre + bearing * (radius - in)), outside));
        // Keeping the lowest bearing means that one faint stretch of the edge is enough to fail,
        // however strong the rest is.
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// How many pixels of a thumb (its rim included) differ between two pictures.
int thumbPixelsChanged(const QImage &before, const QImage &after, QPointF centre)
{
    // One pixel less than the full radius keeps the blended outermost pixels out of the count.
    const qreal radius = GlassSliderTokens::thumbDiameter / 2 - 1;
    int changed = 0;
    // Walks the square around the thumb and keeps the pixels whose middle, half a pixel in from
    // the corner, lies inside the circle. Both pictures have to be of the same window at the same
    // size for the coordinates to match.
    for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y)
        for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x)
            if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() <= radius && before.pixel(x, y) != after.pixel(x, y))
                ++changed;
    return changed;
}

// The screen over the service on loopback: searches go to GET "/search".
struct RemoteResults {
    // Tests declare this after the fixture and before open(), so it is destroyed first. That is
    // why they delete the screen and null its pointer at their end: the fixture's destructor would
    // otherwise delete a screen whose repositories are already gone.
    LoopbackApi api;
    RemoteSearchResultsRepository repository{api.client};
    RemoteSearchFacetsRepository facets{api.client};
    RemoteResults()
    {
        setAppSearchResultsRepository(&repository);
        setAppSearchFacetsRepository(&facets);
    }
    ~RemoteResults()
    {
        // Takes the app-wide pointers back before the repositories they point to are destroyed.
        setAppSearchResultsRepository(nullptr);
        setAppSearchFacetsRepository(nullptr);
    }
};

}

// The tests run in one process and share app-wide state: settings, cache, history, layout
// direction and input modality. A test that changes one of these puts it back, by a fixture's
// destructor, a scope guard or a last line of its own.
class ExploreScreenTest : public QObject {
    Q_OBJECT
private slots:
    void pagerWindows_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("window");
        QTest::addColumn<PageList>("pages");
        // An empty optional in the expected list stands for the gap between page numbers.
        const std::optional<int> gap;
        // A window of 1 keeps one neighbour on each side of page 5, so 4, 5 and 6 join the first
        // and last page, with a gap on either side.
        QTest::newRow("10, page 5") << 5 << 10 << 1 << PageList{1, gap, 4, 5, 6, gap, 10};
        // Around page 4 stand 3 to 5, and between 1 and 3 just page 2 is missing. A gap there
        // would hide a single number, so the number is shown instead.
        QTest::newRow("10, page 4 fills the single hole") << 4 << 10 << 1 << PageList{1, 2, 3, 4, 5, gap, 10};
        QTest::newRow("10, page 1") << 1 << 10 << 1 << PageList{1, 2, gap, 10};
        QTest::newRow("narrow, 10, page 5") << 5 << 10 << 0 << PageList{1, gap, 5, gap, 10};
        // With a window of 0 the fixed pages are 1, 3 and 5; the holes at 2 and 4 are one page
        // wide and get filled, so no gap is left.
        QTest::newRow("narrow, 5, page 3") << 3 << 5 << 0 << PageList{1, 2, 3, 4, 5};
        QTest::newRow("two pages") << 1 << 2 << 1 << PageList{1, 2};
    }
    void pagerWindows()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(int, window);
        QFETCH(PageList, pages);
        QCOMPARE(ExplorePager::visiblePages(page, count, window), pages);
    }

    void pagerChipsAndArrowsAskForTheirPage()
    {
        ScopedLanguage language(QStringLiteral("en"));
        QList<int> asked;
        QWidget window;
        window.resize(800, 200);
        // The callback just records the page and the pager isn't told of a change, so it stays on
        // page 5 through all four clicks.
        auto *pager = new ExplorePager(5, 10, [&](int page) { asked << page; }, &window);
        pager->resize(800, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(pager->findChild<AppChip *>("pager-page-6"), Qt::LeftButton);
        QTest::mouseClick(pager->findChild<AppChip *>("pager-page-5"), Qt::LeftButton); // the current page
        QTest::mouseClick(pager->findChild<AppIconButton *>("pager-previous"), Qt::LeftButton);
        QTest::mouseClick(pager->findChild<AppIconButton *>("pager-next"), Qt::LeftButton);
        // Chip 6 asks for 6, the current page asks for nothing, previous asks for 4 and next for
        // 6, both counted from page 5.
        QCOMPARE(asked, (QList<int>{6, 4, 6}));
        // The row reads 1, gap, 4, 5, 6, gap, 10 at this width.
        QCOMPARE(pager->findChildren<GlassLabel *>("pager-gap").size(), 2);
        QCOMPARE(pager->findChild<GlassLabel *>("pager-summary")->text(), QStringLiteral("Page 5 of 10"));

        // A single page leaves nothing to choose, so the pager builds no chips.
        ExplorePager single(1, 1, [&](int page) { asked << page; });
        QVERIFY(single.findChildren<AppChip *>().isEmpty());
    }

    void theLandingShowsRailsAndTabsLeadToResults()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore"));
        QVERIFY(f.screen->isLanding());
        QCOMPARE(f.tabRow()->shownTabs().first(), QStringLiteral("discover"));
        // Podcasts appear in the row on the results but not on the landing; the next test checks
        // the other half.
        QVERIFY(!f.tabRow()->shownTabs().contains(QStringLiteral("podcasts")));
        QCOMPARE(f.tabRow()->control()->selectedIndex(), 0);
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        // The rails are known at this point, but the widgets made for them may still wait for
        // events; this gives them their turn before they are looked up.
        f.answer();
        QVERIFY(f.find<QWidget>("explore:rail:trending"));
        QVERIFY(f.find<QWidget>("explore:rail:genres"));

        f.tapTab(QStringLiteral("movies"));
        // The expected location is built with the filter itself, so this test checks where the tab
        // leads and leaves the spelling to the filter's own tests.
        ExploreResultsFilter movies;
        movies.tab = QStringLiteral("movies");
        movies.tabExplicit = true;
        QCOMPARE(f.location(), movies.toLocation());
    }

    void resultsShowCardsAndThePagerGoesToTheNextPage()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=tracks"));
        QVERIFY(!f.screen->isLanding());
        QVERIFY(f.tabRow()->shownTabs().contains(QStringLiteral("podcasts")));
        // The answer waits for the fake clock, so the loading body can be checked here without a
        // race.
        QCOMPARE(f.screen->body()->objectName(), QStringLiteral("explore-loading"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        // Songs come as rows unless the viewer chose cards.
        QVERIFY(f.find<QWidget>("explore-results:tracks:rows"));
        QVERIFY(!f.screen->findChildren<ExploreSongRow *>().isEmpty());
        // The number of pages depends on the built-in catalogue, so the pager is tried only if
        // there is a second page.
        if (f.screen->results()->pageCount() > 1) {
            QTest::mouseClick(f.find<AppIconButton>("pager-next"), Qt::LeftButton);
            QVERIFY(f.location().contains(QStringLiteral("page=2")));
        }
        // "Discover" leads back to the landing.
        f.tapTab(QStringLiteral("discover"));
        // The landing is written as the bare path, without a tab parameter.
        QCOMPARE(f.location(), QStringLiteral("/explore"));
    }

    void aQueryWithNoMatchesSaysSo()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=tracks&q=zzzzqqqq"));
        f.answer();
        // No facet is in use here, which gives the plain empty body; with a facet the screen shows
        // "explore-filtered-empty" instead, as the filter sheet test checks.
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-no-results"));
        QCOMPARE(f.screen->searchField()->text(), QStringLiteral("zzzzqqqq"));
    }

    void rebuildingTheYouTabLeavesNoWidgetsBehind()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=you&q=zzzzqqqq"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-no-results"));
        const auto rebuild = [&f] {
            // Emitting the controller's signal rebuilds the body without a new search. The
            // deletions are sent in the same round, so replaced widgets are gone before the next
            // one.
            emit f.screen->results()->changed();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // One rebuild before the count leaves out widgets that are made on the first rebuild and
        // then stay.
        rebuild();
        const qsizetype live = QApplication::allWidgets().size();
        // After a hundred rounds a leak of even one widget per rebuild shows as a difference of
        // 100. The count covers the whole application, so a widget that lost its parent is found
        // too.
        for (int i = 0; i < 100; ++i)
            rebuild();
        QCOMPARE(f.screen->body()->objectName(), QStringLiteral("explore-no-results"));
        QCOMPARE(QApplication::allWidgets().size(), live);
    }

    void theRailPageListsOneRailAndGoesBack()
    {
        ExploreFixture f;
        // Puts an entry for the rail page into the history, so that the back button further down
        // has somewhere to return from.
        f.router->go(QStringLiteral("/explore/rail/nothing-here"));
        auto *unknown = new ExploreRailScreen(QStringLiteral("nothing-here"), &f.window);
        f.answer();
        // An unknown rail must still end in some content, just not in the list. Checking for
        // content first keeps the test from passing while the page is merely loading.
        QTRY_VERIFY(unknown->view()->content() && !unknown->view()->findChild<QScrollArea *>("explore-rail:list"));
        delete unknown;

        auto *page = new ExploreRailScreen(QStringLiteral("trending"), &f.window);
        page->resize(f.window.size());
        page->show();
        f.window.show();
        QTRY_VERIFY(f.window.isVisible());
        f.answer();
        QTRY_VERIFY(page->findChild<QScrollArea *>("explore-rail:list"));
        std::optional<QList<Rail>> rails;
        // Fetches the rails as a second reader, to work out the expected rows from the data. The
        // answer comes with the fake clock, hence the answer() and the wait before rails is read.
        QCoro::connect(exploreRepositoryOrBuiltIn().fetchRails(false), &f.window, [&](QList<Rail> got) { rails = got; });
        f.answer();
        QTRY_VERIFY(rails);
        const Rail &trending = rails->first();
        QCOMPARE(trending.key, QStringLiteral("trending"));
        QStringList expected;
        // Explicit items don't appear on the page, so they are left out of the expected names as
        // well.
        for (const MediaItem &item : trending.items)
            if (!item.isExplicit())
                expected << QStringLiteral("explore:rail:trending:row:") + item.id();
        // Only the rows near the view exist, in the rail's order.
        QStringList shown;
        for (auto *row : page->findChildren<ExploreSongRow *>())
            shown << row->objectName();
        // With no rows the comparison below would match an empty prefix and pass.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, expected.mid(0, shown.size()));
        // Back goes one step back in the history.
        QTest::mouseClick(page->findChild<AppIconButton *>("explore-rail:back"), Qt::LeftButton);
        // The test made one step from "/", so a single step back ends there.
        QCOMPARE(f.location(), QStringLiteral("/"));
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-rail-en.png")));
        // The page isn't the fixture's screen, so it is deleted here, before the fixture takes
        // back the cache and history.
        delete page;
    }

    void theToolbarFollowsTheLocation_data()
    {
        // The three flags say whether the filter button, the sort trigger and the layout toggle
        // exist for a location.
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("filters");
        QTest::addColumn<bool>("sort");
        QTest::addColumn<bool>("layout");
        QTest::newRow("landing") << "/explore" << false << false << false;
        QTest::newRow("songs") << "/explore?tab=tracks" << true << true << true;
        QTest::newRow("artists") << "/explore?tab=artists" << false << true << true;
        QTest::newRow("you without a query") << "/explore?tab=you" << false << false << true;
        // On the You tab a query removes the layout toggle, while without one it is there; filters
        // and sort are missing in both cases.
        QTest::newRow("you with a query") << "/explore?tab=you&q=rock" << false << false << false;
    }
    void theToolbarFollowsTheLocation()
    {
        QFETCH(QString, location);
        QFETCH(bool, filters);
        QFETCH(bool, sort);
        QFETCH(bool, layout);
        ExploreFixture f;
        f.open(location);
        // A control that doesn't apply isn't built at all, so the check is for existence and not
        // for visibility.
        QCOMPARE(f.find<AppButton>("explore-filters-button") != nullptr, filters);
        QCOMPARE(f.find<AppButton>("explore-sort-trigger") != nullptr, sort);
        QCOMPARE(f.find<GlassSegmentedControl>("explore-layout-toggle") != nullptr, layout);
    }

    void toolbarActionsNavigateToTheExactNextLocation()
    {
        ExploreFixture f;
        RemoteResults remote;
        // Two items under a total of 60 are enough to give the pager a next page.
        remote.api.server.route("/search", [](const RecordedRequest &) {
            return ScriptedResponse::json(
                searchBody({"s1", "s2"}, 60, {QStringLiteral("relevance"), QStringLiteral("newest"), QStringLiteral("popular")}));
        });
        const QString start = QStringLiteral("/explore?tab=tracks&q=rock&f_genre=pop,jazz&f_year=1999&f_rating_min=7.5");
        // Every expected location in this test is derived from this filter and not from the
        // previous step. The screen is kept while the location changes, so its own filter stays
        // the starting one and each action applies to that.
        const ExploreResultsFilter base = ExploreResultsFilter::fromUri(QUrl(start));
        f.open(start);
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        // Genre has two values but is one facet; with the year and the rating that makes 3.
        QCOMPARE(f.find<AppButton>("explore-filters-button")->semanticsLabel(), QStringLiteral("Filters, 3 active"));
        // A minimum without a maximum is written with a plus sign.
        QCOMPARE(f.find<AppChip>("explore-facet-chip-rating")->text(), QStringLiteral("7.5+"));

        // Sort: the menu lists what the service offered, in its order.
        QTest::mouseClick(f.find<AppButton>("explore-sort-trigger"), Qt::LeftButton);
        QTRY_VERIFY(f.window.findChild<QWidget *>("explore-sort-newest"));
        // The service didn't offer this sort, so it must not be in the menu.
        QVERIFY(!f.window.findChild<QWidget *>("explore-sort-updated"));
        QTest::mouseClick(f.window.findChild<QAbstractButton *>("explore-sort-newest"), Qt::LeftButton);
        QTRY_COMPARE(f.location(), base.copyWith({.sort = QStringLiteral("newest")}).toLocation());

        // Removing one facet chip clears that facet only; "Clear all" clears them all.
        auto *genre = f.find<AppChip>("explore-facet-chip-genre");
        // The click has to hit the chip's remove area; its middle is another target.
        QTest::mouseClick(genre, Qt::LeftButton, {}, genre->removeRect().center().toPoint());
        // The sort chosen a moment ago is absent from the expected location, because the screen
        // still works from its starting filter.
        QCOMPARE(f.location(), base.copyWith({.clearFGenre = true}).toLocation());
        QTest::mouseClick(f.find<AppTextButton>("explore-facet-clear"), Qt::LeftButton);
        QCOMPARE(f.location(), ExploreFacetBar::clearAllFacets(base).toLocation());

        // The pager asks for the next page.
        QTest::mouseClick(f.find<AppIconButton>("pager-next"), Qt::LeftButton);
        // Both the sort and the cleared facets of the earlier clicks are gone again: this is the
        // starting filter with page 2.
        QCOMPARE(f.location(), base.copyWith({.page = 2}).toLocation());

        // The screen of that location searches exactly it.
        delete f.screen;
        f.open(f.location());
        const auto secondPage = [&]() -> std::optional<RecordedRequest> {
            // The server also records other requests, such as those for facets, so the search is
            // picked out by its page number. An empty result makes the wait below try again until
            // the request has arrived.
            for (const RecordedRequest &request : remote.api.server.requests())
                if (exploreQueryOf(request, "page") == QLatin1String("2"))
                    return request;
            return std::nullopt;
        };
        QTRY_VERIFY(secondPage());
        // Both genres travel in one parameter joined by a comma.
        QCOMPARE(exploreQueryOf(*secondPage(), "f_genre"), QStringLiteral("pop,jazz"));
        QCOMPARE(exploreQueryOf(*secondPage(), "q"), QStringLiteral("rock"));
        // The screen has to go while the loopback repositories still exist, as they are destroyed
        // before the fixture.
        delete f.screen;
        f.screen = nullptr;
    }

    void tabsAndSortsReplaceTheEntryWhilePagesPushOne()
    {
        ExploreFixture f;
        RemoteResults remote;
        remote.api.server.route("/search", [](const RecordedRequest &) {
            return ScriptedResponse::json(searchBody({"s1", "s2"}, 60, {QStringLiteral("relevance"), QStringLiteral("newest")}));
        });
        const ExploreResultsFilter base = ExploreResultsFilter::fromUri(QUrl("/explore?tab=tracks&q=rock"));
        // The router goes to the location before the screen opens, so the history has an entry for
        // it and the index has a meaning to compare with.
        f.router->go(base.toLocation());
        f.open(f.location());
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        const int start = f.history.index();

        f.tapTab(QStringLiteral("albums"));
        QTRY_VERIFY(QUrlQuery(QUrl(f.location()).query()).queryItemValue("tab") == QLatin1String("albums"));
        QCOMPARE(QUrlQuery(QUrl(f.location()).query()).queryItemValue("q"), QStringLiteral("rock"));
        // An unchanged index means the entry was replaced: going back skips the tabs tried on the
        // way. The query is carried over to the new tab.
        QCOMPARE(f.history.index(), start);

        // The page of the new location searches the albums.
        delete f.screen;
        f.open(f.location());
        // Asks whether some request so far named the albums tab. The records of the first screen
        // are still in the list, so just looking at the last or first request wouldn't do.
        const auto albumsAsked = [&] {
            for (const RecordedRequest &request : remote.api.server.requests())
                if (exploreQueryOf(request, "tab") == QLatin1String("albums"))
                    return true;
            return false;
        };
        QTRY_VERIFY(albumsAsked());
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        QTest::mouseClick(f.find<AppIconButton>("pager-next"), Qt::LeftButton);
        // Turning a page adds one entry, so going back returns to the page before.
        QCOMPARE(f.history.index(), start + 1);
        QVERIFY(f.location().contains(QStringLiteral("page=2")));
        delete f.screen;
        f.screen = nullptr;
    }

    void theFilterSheetAnswersItsDraftOnShowResults()
    {
        ExploreFixture f;
        RemoteResults remote;
        // Every search finds nothing, which leads to the empty body whose button is tested first.
        remote.api.server.route("/search", [](const RecordedRequest &) { return ScriptedResponse::json(searchBody({}, 0)); });
        // Five options, g1 to g5, with g1 already in use by the location.
        remote.api.server.enqueue("/search/facets", ScriptedResponse::json(facetsBody(5)));
        const ExploreResultsFilter base = ExploreResultsFilter::fromUri(QUrl("/explore?tab=tracks&q=rock&f_genre=g1"));
        f.open(base.toLocation());
        // No results with a facet in use: "Clear filters" drops the facets only.
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-filtered-empty"));
        QTest::mouseClick(f.screen->body()->findChild<AppButton *>(), Qt::LeftButton);
        // The query and tab stay. The location loses g1, but the screen on show keeps its filter,
        // and the sheet opened next starts from that filter.
        QCOMPARE(f.location(), ExploreFacetBar::clearAllFacets(base).toLocation());

        QTest::mouseClick(f.find<AppButton>("explore-filters-button"), Qt::LeftButton);
        ExploreFilterSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = f.window.findChild<ExploreFilterSheet *>()));
        // The sheet exists before its facets arrive, so a second wait is needed for the chip.
        QTRY_VERIFY(sheet->findChild<AppChip *>("explore-facet-genre-g3"));
        QTest::mouseClick(sheet->findChild<AppChip *>("explore-facet-genre-g3"), Qt::LeftButton);
        // Choosing an option may replace parts of the sheet; clearing the old ones first makes
        // sure the button is looked up among the current widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::mouseClick(sheet->findChild<AppButton *>("explore-filter-sheet-show"), Qt::LeftButton);
        // The draft began with g1 from the screen's filter and g3 was added behind it, so the
        // result is "g1,g3". It reaches the location with this button, not with the tap on the
        // chip.
        QTRY_COMPARE(f.location(), base.copyWith({.fGenre = QStringLiteral("g1,g3")}).toLocation());
        // The sheet is removed a little after the navigation, hence the wait.
        QTRY_VERIFY(!f.window.findChild<ExploreFilterSheet *>());
        delete f.screen;
        f.screen = nullptr;
    }

    void aSlowOlderAnswerNeverReplacesANewerOne()
    {
        ExploreFixture f;
        RemoteResults remote;
        // Wraps the real repository to record which queries have been answered, and takes its
        // place before the screen opens.
        ObservedSearch observed(remote.repository);
        setAppSearchResultsRepository(&observed);
        remote.api.server.route("/search", [](const RecordedRequest &request) {
            const QString q = exploreQueryOf(request, "q");
            // Names the one hit after the query, so the shown item tells which answer it came
            // from.
            ScriptedResponse response = ScriptedResponse::json(searchBody({q + "-hit"}, 1));
            // The older answer is held back for 300 ms while the newer one is ready at once, which
            // makes them arrive in reverse order.
            response.delayMs = q == QLatin1String("older") ? 300 : 0;
            return response;
        });
        f.open(QStringLiteral("/explore?tab=tracks&q=older"));
        // Sends the second search through the same controller while the first is still open; a new
        // screen would have its own controller and prove nothing.
        f.screen->results()->hydrate(ExploreResultsFilter::fromUri(QUrl("/explore?tab=tracks&q=newer")));
        QTRY_COMPARE(f.screen->results()->items().size(), 1);
        QCOMPARE(f.screen->results()->items().first().id(), QStringLiteral("newer-hit"));
        // Both requests must have reached the server before the clock moves, so that the held
        // answer is surely due after it.
        QTRY_COMPARE(remote.api.server.requests().size(), 2);
        f.clock.advance(300ms);
        // Waits until the older answer has really been delivered. Without this the checks below
        // could pass just because it was still on its way.
        QTRY_VERIFY(observed.answered().contains(QStringLiteral("older")));
        // Gives the controller a turn to act on that answer before the items are checked again.
        QCoreApplication::processEvents();
        QCOMPARE(f.screen->results()->items().size(), 1);
        QCOMPARE(f.screen->results()->items().first().id(), QStringLiteral("newer-hit"));
        delete f.screen;
        f.screen = nullptr;
    }

    void tagSectionsFoldAboveTwelveOptions_data()
    {
        // The two rows sit on either side of the limit of twelve.
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("foldable");
        QTest::newRow("12") << 12 << false;
        QTest::newRow("13") << 13 << true;
    }
    void tagSectionsFoldAboveTwelveOptions()
    {
        QFETCH(int, options);
        QFETCH(bool, foldable);
        SheetFixture f(options);
        f.open();
        QCOMPARE(f.find<GlassTextField>("explore-facet-search-genre") != nullptr, foldable);
        QCOMPARE(f.find<AppTextButton>("explore-facet-fold-genre") != nullptr, foldable);
        // Both rows show 12 chips: 12 options appear in full, while 13 are folded down to the
        // first twelve.
        QCOMPARE(f.chipNames("explore-facet-genre-").size(), 12);
        // The facet of an unknown control takes no room.
        QVERIFY(!f.find<QWidget>("explore-facet-section-format"));
    }

    void aChosenOptionStaysVisibleWhileFoldedAndSelectionKeepsItsOrder()
    {
        // With 25 options there is an option far behind the fold, g20, and one before it, g3.
        SheetFixture f(25);
        f.open();
        f.tap("explore-facet-fold-genre");
        QCOMPARE(f.chipNames("explore-facet-genre-").size(), 25);
        f.tap("explore-facet-genre-g20");
        f.tap("explore-facet-genre-g3");
        // The values stand in the order they were chosen, not in the order of the options.
        QCOMPARE(f.sheet->draft().fGenre, std::optional<QString>("g20,g3"));
        f.tap("explore-facet-fold-genre");
        QStringList shown = f.chipNames("explore-facet-genre-");
        // The first twelve include g3 already; g20 is kept because it is chosen and comes after
        // them, which makes 13.
        QCOMPARE(shown.size(), 13);
        QCOMPARE(shown.last(), QStringLiteral("g20"));
        // Typing in the option search unfolds the matches and hides the fold button.
        QTest::keyClicks(f.find<GlassTextField>("explore-facet-search-genre"), "tag 2");
        // The search is in lower case and matches the labels "Tag 2" and "Tag 20" to "Tag 25".
        // "Tag 12" doesn't match, as the digit must follow the space.
        QCOMPARE(f.chipNames("explore-facet-genre-"),
                 (QStringList{"g2", "g20", "g21", "g22", "g23", "g24", "g25"}));
        QVERIFY(!f.find<AppTextButton>("explore-facet-fold-genre")->isVisibleTo(f.sheet));
        // The search has to be cleared first, because g3 isn't among its matches and couldn't be
        // tapped.
        f.find<GlassTextField>("explore-facet-search-genre")->clear();
        f.tap("explore-facet-genre-g20");
        f.tap("explore-facet-genre-g3");
        // Taking out the last value leaves no facet at all, rather than an empty text that would
        // still count as a value.
        QCOMPARE(f.sheet->draft().fGenre, std::nullopt);
    }

    void rangeValuesAsTheLocationWritesThem_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("year");
        // Covering all years is no restriction, so yearValue gives no value, which the test reads
        // as an empty string.
        QTest::newRow("full range") << 1990.0 << 2000.0 << QString();
        QTest::newRow("one year") << 1999.0 << 1999.0 << "1999";
        QTest::newRow("a decade") << 1990.0 << 1999.0 << "1990-1999";
        // Ends are rounded to the nearest year: 1994.6 becomes 1995 and 1999.2 becomes 1999.
        QTest::newRow("rounded") << 1994.6 << 1999.2 << "1995-1999";
    }
    void rangeValuesAsTheLocationWritesThem()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QString, year);
        const std::optional<QString> value = ExploreFilterSheet::yearValue(start, end, 1990, 2000);
        QCOMPARE(value.value_or(QString()), year);
        // A whole rating is written without a decimal point.
        QCOMPARE(ExploreFilterSheet::ratingText(7), QStringLiteral("7"));
        QCOMPARE(ExploreFilterSheet::ratingText(7.5), QStringLiteral("7.5"));
    }

    void slidersWriteTheDraftAndResetReturnsThemToTheFullRange()
    {
        SheetFixture f;
        f.open();
        auto *year = sliderOf(f, "explore-year-slider");
        auto *rating = sliderOf(f, "explore-rating-slider");
        // One step is one year: the end moves from 2000 to 1999 while the start stays at 1990.
        stepThumb(year, GlassSlider::Thumb::end, -1);
        QCOMPARE(f.sheet->draft().fYear, std::optional<QString>("1990-1999"));
        // Nine steps bring the start from 1990 to 1999, where both thumbs meet. The draft then
        // holds a single year, though the label still shows both ends.
        stepThumb(year, GlassSlider::Thumb::start, 9);
        QCOMPARE(f.sheet->draft().fYear, std::optional<QString>("1999"));
        QCOMPARE(f.find<GlassLabel>("explore-year-text")->text(), QStringLiteral("1999 - 1999"));
        // Fifteen steps from 0 reach 7.5, so one step on this slider is half a point.
        stepThumb(rating, GlassSlider::Thumb::start, 15);
        QCOMPARE(f.sheet->draft().fRatingMin, std::optional<QString>("7.5"));
        // The end thumb still stands at the top of its range and therefore writes no maximum.
        QCOMPARE(f.sheet->draft().fRatingMax, std::nullopt);
        QCOMPARE(ExploreFacetBar::chipValue(f.sheet->draft(), "rating"), QStringLiteral("7.5+"));

        f.tap("explore-filter-sheet-reset");
        // Reset covers the facets alone; the query and the sort of the opened location must
        // survive it.
        QCOMPARE(f.sheet->draft().activeFacetCount(), 0);
        QCOMPARE(f.sheet->draft().q, QStringLiteral("rock"));
        QCOMPARE(f.sheet->draft().sort, std::optional<QString>("newest"));
        // The sliders follow the draft back to the ends the service gave, not to their previous
        // position.
        QCOMPARE(qMakePair(year->start(), year->end()), qMakePair(1990.0, 2000.0));
        QCOMPARE(qMakePair(rating->start(), rating->end()), qMakePair(0.0, 10.0));
        QCOMPARE(f.find<GlassLabel>("explore-year-text")->text(), QStringLiteral("Any year"));
        QCOMPARE(f.find<GlassLabel>("explore-rating-text")->text(), QStringLiteral("Minimum rating: any"));
        // With no facet left there is nothing to reset, so the button turns itself off.
        QVERIFY(!f.find<AppButton>("explore-filter-sheet-reset")->isEnabled());
    }

    // The year and rating range sliders wear the focus frame every control wears, not a
    // ring round one thumb alone: its border stands out 3:1 from the same pixels
    // unfocused, in both languages and themes.
    void theRangeSlidersWearTheFocusFrame_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<GlassBrightness>("brightness");
        // Two languages times two themes give four rows; the language also decides the layout
        // direction the sheet is tested in.
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s light", language) << QString::fromLatin1(language) << GlassBrightness::light;
            QTest::addRow("%s dark", language) << QString::fromLatin1(language) << GlassBrightness::dark;
        }
    }
    void theRangeSlidersWearTheFocusFrame()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        SheetFixture f(13, language);
        showThemedSheet(f, language, brightness);
        // showThemedSheet() turned on the key-driven mode. The guard turns it off on every way
        // out, including the early return of a failed check.
        const auto modality = qScopeGuard([] { InputModality::instance().setKeyDriven(std::nullopt); });
        for (const char *name : {"explore-year-slider", "explore-rating-slider"}) {
            GlassSlider *slider = sliderOf(f, name);
            // A slider that already had the focus would put the frame into both pictures and leave
            // no difference to measure.
            QVERIFY2(slider && !slider->hasFocus(), name);
            f.settle();
            const QImage unfocused = f.window.grab().toImage();
            slider->setFocus(Qt::OtherFocusReason);
            QVERIFY(slider->hasFocus());
            const QImage focused = f.window.grab().toImage();
            // Makes the row's name fit for a file: "en light" becomes "en-light".
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
            zel::test::writeScreenshot(focused, QStringLiteral("%1-focused-%2.png").arg(QLatin1String(name), tag));
            // The pictures show the whole window, so the slider's place is converted to window
            // coordinates before the frame around it is compared.
            const double ratio =
                focusFrameContrast(unfocused, focused, QRect(slider->mapTo(&f.window, QPoint(0, 0)), slider->size()));
            // 3:1 is the lowest contrast WCAG accepts for parts of a control.
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: the focus frame reaches %2:1 against what is under it")
                                                  .arg(QLatin1String(name))
                                                  .arg(ratio, 0, 'f', 2)));
            // The next slider's first picture must show no frame, so the focus is given up before
            // the loop goes on.
            slider->clearFocus();
        }
    }

    // Both thumbs of the year and rating sliders stand out 3:1 from what lies round them
    // (the sheet, as the track stops short of them) in both themes; the focus frame,
    // drawn over the slider where the sheet's edge leaves no room beside it, crosses
    // neither thumb; and a reader is told both ends of the range in the language's digits.
    void theRangeSlidersThumbsShowAndBothEndsAreRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::addColumn<QString>("yearRead");
        QTest::addColumn<QString>("ratingRead");
        const QString fa1990 = QStringLiteral("\u06F1\u06F9\u06F9\u06F0");
        const QString fa2000 = QStringLiteral("\u06F2\u06F0\u06F0\u06F0");
        const QString fa10 = QStringLiteral("\u06F1\u06F0");
        // The expected texts depend on the language alone; each theme repeats them, so a reader
        // must hear the same in both.
        for (const GlassBrightness brightness : {GlassBrightness::light, GlassBrightness::dark}) {
            const char *theme = brightness == GlassBrightness::light ? "light" : "dark";
            QTest::addRow("en %s", theme) << QStringLiteral("en") << brightness << QStringLiteral("1990 to 2000")
                                          << QStringLiteral("0 to 10");
            QTest::addRow("fa %s", theme) << QStringLiteral("fa") << brightness
                                          << fa1990 + QStringLiteral(" \u062A\u0627 ") + fa2000
                                          << QStringLiteral("\u06F0 \u062A\u0627 ") + fa10;
        }
    }
    void theRangeSlidersThumbsShowAndBothEndsAreRead()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        QFETCH(QString, yearRead);
        QFETCH(QString, ratingRead);
        SheetFixture f(13, language);
        showThemedSheet(f, language, brightness);
        const auto modality = qScopeGuard([] { InputModality::instance().setKeyDriven(std::nullopt); });
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        for (const auto &[name, read] : {std::pair{"explore-year-slider", yearRead}, {"explore-rating-slider", ratingRead}}) {
            GlassSlider *slider = sliderOf(f, name);
            QVERIFY2(slider, name);
            // Nothing has been moved yet, so the description names the full range the service
            // gave.
            QCOMPARE(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Description), read);
            // The focused picture is taken first here and the unfocused one after it. The sheet
            // settles before each, so that focus is the intended difference between them.
            slider->setFocus(Qt::OtherFocusReason);
            f.settle();
            const QImage focused = f.window.grab().toImage();
            slider->clearFocus();
            f.settle();
            const QImage unfocused = f.window.grab().toImage();
            zel::test::writeScreenshot(unfocused, QStringLiteral("%1-thumbs-%2.png").arg(QLatin1String(name), tag));
            // Both thumbs are checked on their own, because the sheet's edge or the track may lie
            // differently around each.
            for (const GlassSlider::Thumb thumb : {GlassSlider::Thumb::start, GlassSlider::Thumb::end}) {
                const QString which =
                    QString::fromLatin1(name) + (thumb == GlassSlider::Thumb::start ? QStringLiteral(" start") : QStringLiteral(" end"));
                // thumbCentre() gives a point inside the slider, while the pictures are of the
                // window.
                const QPointF centre = slider->mapTo(&f.window, slider->thumbCentre(thumb));
                // Measured without focus, so the frame can't lend the thumb contrast it lacks by
                // itself.
                const double ratio = thumbEdgeContrast(unfocused, centre);
                QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 thumb: its edge reaches %2:1 against what is round it")
                                                      .arg(which)
                                                      .arg(ratio, 0, 'f', 2)));
                // The same circle in both pictures must match to the pixel; a single changed one
                // means that the frame runs across the thumb.
                const int crossed = thumbPixelsChanged(unfocused, focused, centre);
                QVERIFY2(crossed == 0, qPrintable(QStringLiteral("%1 thumb: the focus frame changes %2 of its pixels")
                                                      .arg(which)
                                                      .arg(crossed)));
            }
        }
    }

    void artistLookupsFailCleanlyAndLateAnswersAreDropped()
    {
        SheetFixture f;
        f.open();
        // A failed lookup ends the spinner and says so; the next keystroke tries again.
        f.api.server.enqueue("/search/suggest", ScriptedResponse::withStatus(400));
        // Two keystrokes make one lookup: the count further down is two after this one and the
        // next. The spinner shows from the keystroke on, before the clock has moved.
        f.typeArtist("ad");
        QVERIFY(f.artistSpinner());
        f.clock.advance(300ms);
        // The label is looked up on each try, as it is expected to appear only once the failure
        // has been delivered.
        QTRY_VERIFY(f.find<GlassLabel>("explore-artist-error"));
        QVERIFY(!f.artistSpinner());

        // An answer overtaken by a newer keystroke is dropped.
        ScriptedResponse late = ScriptedResponse::json(personsBody({"Late"}));
        late.delayMs = 300;
        // The queue is served in order: the held answer goes to the lookup for "ade", the one
        // behind it to "adel".
        f.api.server.enqueue("/search/suggest", late);
        f.api.server.enqueue("/search/suggest", ScriptedResponse::json(personsBody({"Adele", "Adam"})));
        QTest::keyClick(f.find<GlassTextField>("explore-artist-search"), 'e');
        QVERIFY(f.artistSpinner());
        f.clock.advance(300ms);
        // The lookup for "ade" must have reached the server, and taken the held answer, before the
        // next key is typed. Otherwise "adel" could receive it.
        QTRY_COMPARE(f.api.server.count("/search/suggest"), 2);
        QTest::keyClick(f.find<GlassTextField>("explore-artist-search"), 'l');
        f.clock.advance(300ms);
        // The song that every answer carries isn't among the chips: people only.
        QTRY_COMPARE(f.chipNames("explore-artist-"), (QStringList{"adele", "adam"}));
        f.clock.advance(300ms);
        // The observer confirms that the answer for "ade" was delivered, so the unchanged chips
        // show that it was dropped and not just late.
        QTRY_VERIFY(f.suggest.answered().contains(QStringLiteral("ade"))); // the overtaken answer
        QCOMPARE(f.chipNames("explore-artist-"), (QStringList{"adele", "adam"}));

        f.tap("explore-artist-adele");
        QCOMPARE(f.sheet->draft().fArtist, std::optional<QString>("adele"));
        // The matches make way for one chip that holds the choice. Its name shares the prefix, so
        // it is the only entry left in the list.
        QCOMPARE(f.chipNames("explore-artist-"), QStringList{"chosen"});
        // The draft stores the id, while the chip shows the name that came with the suggestion.
        QCOMPARE(f.find<AppChip>("explore-artist-chosen")->text(), QStringLiteral("Adele"));
    }

    void theSuggestionsFloatUnderTheFieldUntilAPressOutside()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore"));
        GlassTextField *field = f.screen->searchField();
        field->setFocus();
        QTest::keyClicks(field, "th");
        // The list doesn't open empty: it waits for the first answer.
        QVERIFY(!f.screen->suggestions()->dropdown());
        f.answer();
        QTRY_VERIFY(f.screen->suggestions()->dropdown());
        QWidget *dropdown = f.screen->suggestions()->dropdown();
        // The list belongs to the window and not to the screen, so it can lie over the page. It
        // isn't a window of its own either, which would take the activation from the field.
        QCOMPARE(dropdown->parentWidget(), field->window());
        QVERIFY(!dropdown->isWindow());
        QCOMPARE(dropdown->width(), field->width());
        // Its top is 8 pixels under the field, both measured in the window's coordinates.
        QCOMPARE(dropdown->y(), field->mapTo(field->window(), QPoint(0, field->height())).y() + 8);
        // Down moves the focus into the list and Up from its first row back to the field;
        // the list stays.
        QTest::keyClick(field, Qt::Key_Down);
        // The row's own identity doesn't matter here, just that the focus is somewhere inside the
        // list.
        QVERIFY(dropdown->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(field->hasFocus());
        QCOMPARE(f.screen->suggestions()->dropdown(), dropdown);
        // Focus moving on from the field closes the list; back in the field it shows again.
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        // Closing on a focus change takes effect in a later turn, so it is waited for; closing on
        // a press, below, is expected at once.
        QTRY_VERIFY(!f.screen->suggestions()->dropdown());
        // The field still holds "th", so focus alone brings the list back with no new typing.
        field->setFocus();
        QTRY_VERIFY(f.screen->suggestions()->dropdown());
        // A press outside the field and the list hides it.
        QTest::mouseClick(f.find<QWidget>("explore:heading"), Qt::LeftButton);
        QVERIFY(!f.screen->suggestions()->dropdown());
        // Back in the field, clearing it hides the list again.
        field->clearFocus();
        // The press hid the list but may have left the focus in the field, and setting focus where
        // it already is sends no event. Hence it was cleared a line earlier.
        field->setFocus();
        QTRY_VERIFY(f.screen->suggestions()->dropdown());
        field->clear();
        // With no text there is nothing to suggest, so the list goes at once.
        QVERIFY(!f.screen->suggestions()->dropdown());
    }

    // A series suggestion searches its title on the Series tab.
    void choosingASuggestionSearchesItsTitleOnItsTab()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore"));
        f.screen->searchField()->setFocus();
        QTest::keyClicks(f.screen->searchField(), "th");
        f.answer();
        QTRY_VERIFY(f.screen->suggestions()->dropdown());
        auto *row = f.screen->suggestions()->dropdown()->findChild<GlassListTile *>();
        // Makes sure that the first row is of the kind this test is about. The kind is the second
        // part of the row's name, between the colons.
        QCOMPARE(row->objectName().section(u':', 1, 1), QStringLiteral("series"));
        ExploreResultsFilter expected;
        expected.tab = QStringLiteral("series");
        expected.tabExplicit = true;
        // The search uses the title of the suggestion, not the two letters that were typed.
        expected.q = row->title();
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(f.location(), expected.toLocation());
        QVERIFY(!f.screen->suggestions()->dropdown());
    }

    void recentSearchesAskBeforeClearingAll()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore"));
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        // The recents are added after the landing has loaded, so they have to show up on a page
        // already built.
        f.screen->landing()->persistRecent(QStringLiteral("jazz"));
        f.screen->landing()->persistRecent(QStringLiteral("rain"));
        f.answer();
        QTRY_VERIFY(f.find<AppChip>("explore-recent:rain"));
        auto *header = f.find<QWidget>("explore-recent-header");
        auto *clearAll = header->findChild<QAbstractButton *>();
        QTest::mouseClick(clearAll, Qt::LeftButton);
        // Both halves are needed: the host may not exist yet, and it may exist with nothing on
        // top.
        QTRY_VERIFY(GlassOverlayHost::existing(&f.window) && GlassOverlayHost::existing(&f.window)->top());
        GlassOverlayHost::dismissTopIn(&f.window); // dismissed: nothing changes
        // Dismissing the question is a no: both searches must still be there.
        QTRY_COMPARE(f.screen->landing()->recents().size(), 2);
        // The header is looked up again instead of reusing the pointer, since the section may have
        // been rebuilt in between.
        QTest::mouseClick(f.find<QWidget>("explore-recent-header")->findChild<QAbstractButton *>(), Qt::LeftButton);
        QAbstractButton *clear = nullptr;
        // The lambda is run again on each try until the dialog's button is there. It compares the
        // whole text and asks for visibility, so a longer label or a hidden button isn't taken for
        // it.
        QTRY_VERIFY((clear = [&]() -> QAbstractButton * {
            for (auto *button : f.window.findChildren<QAbstractButton *>())
                if (button->text() == QStringLiteral("Clear") && button->isVisible())
                    return button;
            return nullptr;
        }()));
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_VERIFY(f.screen->landing()->recents().isEmpty());
        // A chip searches its query.
        f.screen->landing()->persistRecent(QStringLiteral("jazz"));
        QTRY_VERIFY(f.find<AppChip>("explore-recent:jazz"));
        QTest::mouseClick(f.find<AppChip>("explore-recent:jazz"), Qt::LeftButton);
        // A recent search starts afresh: the location names the query and no tab.
        QCOMPARE(f.location(), ExploreResultsFilter::locationForNewSearch(QStringLiteral("jazz")));
    }

    void youItemsFallIntoTheirSections()
    {
        auto item = [](const char *id) { return minimalItem(QString::fromLatin1(id)); };
        const QList<MediaItem> items{item("a"), item("b"), item("c"), item("d"), item("e")};
        // Covers the odd cases as well: c has a section that gets no bucket, and d has no section
        // at all.
        const QHash<QString, QString> sections{{"a", "saved"}, {"b", "recent"}, {"c", "other"}, {"e", "saved"}};
        const auto buckets = YouResultsSections::buckets(items, sections);
        QCOMPARE(buckets.value("saved").size(), 2);
        // Items keep their order within a section, so a comes before e.
        QCOMPARE(buckets.value("saved").last().id(), QStringLiteral("e"));
        QCOMPARE(buckets.value("recent").size(), 1);
        QVERIFY(!buckets.contains("other"));

        ScopedLanguage language(QStringLiteral("en"));
        QList<std::optional<QString>> asked;
        // Both layouts have to answer the recency chips in the same way, so the clicks are
        // repeated for each and four answers are expected.
        for (const ExploreLayout layout : {ExploreLayout::cards, ExploreLayout::rows}) {
            YouResultsSections view({.items = items,
                                     .sectionOf = sections,
                                     .recency = QStringLiteral("saved"),
                                     .onRecency = [&](const std::optional<QString> &key) { asked << key; },
                                     .layout = layout});
            // The row list belongs to one layout only, so its absence marks the cards.
            QCOMPARE(view.findChildren<ExploreRowList *>().isEmpty(), layout == ExploreLayout::cards);
            QVERIFY(view.findChild<QWidget *>("explore-results:you:saved"));
            // A section without items isn't built, though its recency chip is still there to be
            // clicked.
            QVERIFY(!view.findChild<QWidget *>("explore-results:you:played"));
            // Saved is the active recency, so this click turns it off and reports no value; the
            // played chip then reports its key. The view keeps no choice of its own.
            view.findChild<AppChip *>("explore-you-recency:saved")->click();
            view.findChild<AppChip *>("explore-you-recency:played")->click();
        }
        QCOMPARE(asked, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("played"), std::nullopt,
                                                       QStringLiteral("played")}));
    }

    void theLayoutSwitchShowsRows()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=movies"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        QVERIFY(!f.screen->findChildren<GlassMediaCard *>().isEmpty());
        auto *toggle = f.find<GlassSegmentedControl>("explore-layout-toggle");
        // The second segment stands for rows; its rectangle is used because a click in the middle
        // of the toggle could hit another one.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->segmentRect(1).center().toPoint());
        // The layout is stored per tab, so the choice made on movies is read back for movies.
        QCOMPARE(appSettings().exploreLayoutFor(QStringLiteral("movies")), ExploreLayout::rows);
        QTRY_VERIFY(f.find<QWidget>("explore-results:movies:rows"));
        QVERIFY(!f.screen->findChildren<ExploreSongRow *>().isEmpty());
        // The setting is reached app-wide, so it is put back to cards for whatever runs next.
        appSettings().setExploreLayout(QStringLiteral("movies"), ExploreLayout::cards);
    }


    void theTabRowOffersTheTabsOfTheViewer_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("selected");
        const QStringList media{"tracks", "albums", "movies", "series", "artists"};
        // The landing offers no podcasts; the other three rows do, at the end.
        QTest::newRow("landing") << "/explore" << (QStringList{"discover"} + media) << 0;
        QTest::newRow("songs") << "/explore?tab=tracks" << (QStringList{"discover"} + media + QStringList{"podcasts"}) << 1;
        // A tab that isn't offered can't be selected, so the selection falls back to the first
        // segment, as it does for the unknown tab in the next row.
        QTest::newRow("you, signed out") << "/explore?tab=you" << (QStringList{"discover"} + media + QStringList{"podcasts"})
                                         << 0;
        QTest::newRow("a tab of no row") << "/explore?tab=charts" << (QStringList{"discover"} + media + QStringList{"podcasts"})
                                         << 0;
    }
    void theTabRowOffersTheTabsOfTheViewer()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, tabs);
        QFETCH(int, selected);
        ExploreFixture f;
        f.open(location);
        QCOMPARE(f.tabRow()->shownTabs(), tabs);
        QCOMPARE(f.tabRow()->control()->selectedIndex(), selected);
        QCOMPARE(f.tabRow()->control()->objectName(), QStringLiteral("explore-tab-row"));
        // 44 is the smallest height that is comfortable to touch.
        QVERIFY(f.tabRow()->control()->height() >= 44);
        // A tab without a known label is shown under its own key, so an unknown one still has
        // text.
        QCOMPARE(ExploreTabRow::label(QStringLiteral("charts")), QStringLiteral("charts"));
    }

    void songRowsCarryTheirActions_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("gap");
        // The gap in front of the play button is 8 when it stands alone, 4 next to the download
        // button, and 0 when there is no play button.
        QTest::newRow("play alone") << true << false << 8;
        QTest::newRow("download and play") << true << true << 4;
        QTest::newRow("download alone") << false << true << 0;
        QTest::newRow("neither") << false << false << 0;
    }
    void songRowsCarryTheirActions()
    {
        QFETCH(bool, play);
        QFETCH(bool, download);
        QFETCH(int, gap);
        ScopedLanguage language(QStringLiteral("en"));
        QStringList done;
        const MediaItem item =
            minimalItem(QStringLiteral("s1")).copyWith({.source = MediaSource(std::nullopt, std::nullopt, 187s)});
        // Opening and previewing are given in every row of the table; playing and downloading are
        // added as the row asks. Each callback writes its name, so their order can be checked.
        ExploreSongRow::Options options{.onTap = [&] { done << "open"; }, .onPreview = [&] { done << "preview"; }};
        if (play)
            options.onPlay = [&] { done << "play"; };
        if (download)
            options.onQuickDownload = [&] { done << "download"; };
        QWidget window;
        auto *row = new ExploreSongRow(item, std::move(options), &window);
        row->resize(600, row->height());
        window.resize(600, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The presence of a callback decides whether its button is built.
        QCOMPARE(row->playButton() != nullptr, play);
        QCOMPARE(row->downloadButton() != nullptr, download);
        QCOMPARE(row->playGap(), gap);
        // 187 seconds are 3 minutes and 7 seconds, with the seconds padded to two digits.
        QCOMPARE(row->durationLabel()->text(), QStringLiteral("3:07"));
        QCOMPARE(row->semanticsLabel(), QStringLiteral("Title s1, Subtitle s1"));
        if (play) {
            QCOMPARE(row->playButton()->label(), QStringLiteral("Play Title s1"));
            QTest::mouseClick(row->playButton(), Qt::LeftButton);
        }
        if (download) {
            QCOMPARE(row->downloadButton()->label(), QStringLiteral("Quick download Title s1"));
            QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
        }
        // This point is on the row itself, away from its buttons, so the press opens the item.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(120, row->height() / 2));
        const QPoint middle(120, row->height() / 2);
        // The event is built by hand with its local and global position, and it must lead to the
        // preview.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, middle, row->mapToGlobal(middle));
        QApplication::sendEvent(row, &rightClick);
        QStringList expected;
        if (play)
            expected << "play";
        if (download)
            expected << "download";
        expected << "open" << "preview";
        // The full list is compared, so a press on a button that also opened the row would show up
        // as an extra "open".
        QCOMPARE(done, expected);

        // A row of an item without a stream has no duration.
        ExploreSongRow bare(minimalItem(QStringLiteral("s2")), {});
        QVERIFY(!bare.durationLabel());
    }

    void rankedListsNumberTheirRowsInTheLanguagesDigits_data() { addLanguageRows(); }
    void rankedListsNumberTheirRowsInTheLanguagesDigits()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        const bool persian = language == QLatin1String("fa");
        QList<MediaItem> items;
        // Twelve items give the last rank two digits, and making that one a movie gives a second
        // kind to compare subtitles with.
        for (int i = 1; i <= 12; ++i)
            items << minimalItem(QString::number(i), i == 12 ? MediaKind::movie : MediaKind::song);
        QStringList opened;
        QWidget window;
        window.resize(600, 1400);
        auto *ranked = new RankedMediaList(QStringLiteral("explore:rail:charts"), QStringLiteral("Charts"), items,
                                           [&](const MediaItem &item) { opened << item.id(); }, QString(), nullptr, &window);
        ranked->resize(600, 1400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<ExploreSongRow *> rows = ranked->findChildren<ExploreSongRow *>();
        // The window is tall enough for all twelve rows, so the first and last can be checked
        // without scrolling.
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.first()->rankLabel()->text(), persian ? QStringLiteral("۱") : QStringLiteral("1"));
        QCOMPARE(rows.last()->rankLabel()->text(), persian ? QStringLiteral("۱۲") : QStringLiteral("12"));
        // A movie's subtitle takes the language's digits; a song's keeps its own.
        QCOMPARE(rows.last()->subtitleLabel()->text(), persian ? QStringLiteral("Subtitle ۱۲") : QStringLiteral("Subtitle 12"));
        QCOMPARE(rows.first()->subtitleLabel()->text(), QStringLiteral("Subtitle 1"));
        // The spoken label joins its parts with the language's own comma, while the digits in a
        // song's title stay as they came.
        QCOMPARE(rows.first()->semanticsLabel(),
                 persian ? QStringLiteral("Title 1، Subtitle 1") : QStringLiteral("Title 1, Subtitle 1"));
        // The list was given no play callback and the items have no stream, so both parts are
        // missing.
        QVERIFY(!rows.first()->durationLabel() && !rows.first()->playButton());
        QTest::mouseClick(rows.at(2), Qt::LeftButton, {}, QPoint(200, rows.at(2)->height() / 2));
        // Index 2 is the third row, and the callback receives the item and not its rank.
        QCOMPARE(opened, QStringList{"3"});

        // The plain list: the same rows without ranks; without items only its header.
        RecentlyViewedList plain(QStringLiteral("explore:rail:recently_viewed"), QStringLiteral("Recent"), {}, nullptr);
        QVERIFY(!plain.findChild<ExploreRowList *>());
        RecentlyViewedList recent(QStringLiteral("explore:rail:recently_viewed"), QStringLiteral("Recent"), items, nullptr);
        recent.resize(600, 1400);
        recent.show();
        // Rows are built once the list is shown and laid out, so they are waited for.
        QTRY_VERIFY(!recent.findChildren<ExploreSongRow *>().isEmpty());
        QVERIFY(!recent.findChildren<ExploreSongRow *>().first()->rankLabel());
    }

    void theDpadWalksTheRowsAndTheListRemembersItsRow()
    {
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=tracks"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        QList<ExploreSongRow *> rows = f.screen->findChildren<ExploreSongRow *>();
        QVERIFY(rows.size() > 2);
        // findChildren() returns the rows in tree order, which need not be their order on screen,
        // so they are sorted from top to bottom.
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        rows.first()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // This also leaves the second row as the one to remember for the rest of the test.
        QTRY_COMPARE(QApplication::focusWidget(), rows.at(1));
        // From the tab row, down through the toolbar, the list hands focus back to its row.
        f.tabRow()->control()->setFocus(Qt::OtherFocusReason);
        // The number of stops between the tab row and the list isn't fixed here, so Down is
        // pressed until a song row has the focus, at most 8 times to keep a dead end from looping
        // forever.
        for (int i = 0; i < 8 && !qobject_cast<ExploreSongRow *>(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The focus returns to the second row. A list without memory would give it to the first.
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
    }

    void artistsShowAsPortraitsAndRowsBeforeThem()
    {
        QCOMPARE(ArtistAvatarGrid::tileHeightFor(1.0), 148.0);
        ExploreFixture f;
        f.open(QStringLiteral("/explore?tab=artists"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        auto *grid = f.find<ArtistAvatarGrid>("explore-results:artists");
        QVERIFY(grid);
        // The grid on the screen has to agree with the static height checked at the top.
        QCOMPARE(grid->rowHeight(), 148.0);
        // The grid builds cells only near the view, so a tile is taken from the built ones and not
        // by a fixed index.
        const QList<int> built = grid->cells()->builtIndexes();
        QVERIFY(!built.isEmpty());
        const QWidget *tile = grid->cells()->cell(built.first());
        QCOMPARE(tile->findChild<ArtworkImage *>("explore-artist-portrait")->size(), QSize(96, 96));
        // The rows layout comes before the artist grid.
        appSettings().setExploreLayout(QStringLiteral("artists"), ExploreLayout::rows);
        // The setting is changed directly, without the toggle, so this also shows that an open
        // screen follows the setting.
        QTRY_VERIFY(f.find<ExploreRowList>("explore-results:artists:rows"));
        QVERIFY(!f.find<ArtistAvatarGrid>("explore-results:artists"));
        appSettings().setExploreLayout(QStringLiteral("artists"), ExploreLayout::cards);
    }

    void quickDownloadsFollowTheTabAndTheKind_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("download");
        // As cards just the albums offer a quick download; as rows the songs do and the movies
        // don't. Play is offered in all five cases.
        QTest::newRow("album cards") << "albums" << false << true;
        QTest::newRow("song cards") << "tracks" << false << false;
        QTest::newRow("movie cards") << "movies" << false << false;
        QTest::newRow("song rows") << "tracks" << true << true;
        QTest::newRow("movie rows") << "movies" << true << false;
    }
    void quickDownloadsFollowTheTabAndTheKind()
    {
        QFETCH(QString, tab);
        QFETCH(bool, rows);
        QFETCH(bool, download);
        const ExploreLayout layout = rows ? ExploreLayout::rows : ExploreLayout::cards;
        ExploreFixture f;
        RemoteResults remote;
        // The service names one kind of item for each tab; these three are the ones in the table.
        const QString kind = tab == QLatin1String("albums") ? "album" : tab == QLatin1String("movies") ? "movie" : "song";
        remote.api.server.route("/search", [kind](const RecordedRequest &) {
            QJsonArray items;
            for (const char *id : {"r1", "r2", "r3"})
                items.append(QJsonObject{{"id", id}, {"title", id}, {"content_type", kind}});
            return ScriptedResponse::json(QJsonDocument(QJsonObject{{"items", items}, {"meta", QJsonObject{{"total", 3}}}}).toJson());
        });
        // The layout is remembered so that it can be put back, and the new one is set before the
        // screen opens so that its first body already uses it.
        const ExploreLayout before = appSettings().exploreLayoutFor(tab);
        appSettings().setExploreLayout(tab, layout);
        f.open(QStringLiteral("/explore?tab=") + tab);
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        if (rows) {
            const QList<ExploreSongRow *> shown = f.screen->findChildren<ExploreSongRow *>();
            QVERIFY(!shown.isEmpty());
            // The first row speaks for the rest, as the items differ in nothing but their id.
            QCOMPARE(shown.first()->downloadButton() != nullptr, download);
            QVERIFY(shown.first()->playButton());
        } else {
            const QList<GlassMediaCard *> cards = f.screen->findChildren<GlassMediaCard *>();
            QVERIFY(!cards.isEmpty());
            QCOMPARE(cards.first()->findChild<QWidget *>("card-quick-download") != nullptr, download);
            QVERIFY(cards.first()->findChild<QWidget *>("card-play"));
        }
        appSettings().setExploreLayout(tab, before);
        // Deleted here because the loopback repositories are destroyed before the fixture.
        delete f.screen;
        f.screen = nullptr;
    }

    // Every body sits on a page that paints the glass background itself, so a scroll
    // step moves the pixels already on screen and paints only the strip that comes in.
    void aScrollStepPaintsOnlyWhatComesIntoView()
    {
        ExploreFixture f(QStringLiteral("en"), 1280);
        // Resized before open(), since the screen takes its size from the window. The low window
        // makes the landing longer than the view.
        f.window.resize(1280, 600);
        f.open(QStringLiteral("/explore"));
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        f.answer();
        auto *scroll = f.find<QScrollArea>("explore-body");
        constexpr int step = 40;
        // A bar with a smaller maximum would cut the step short, and the strip measured below
        // would be thinner than 40.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > step);
        QWidget *page = scroll->widget();
        const int view = scroll->viewport()->height();
        // Paints still waiting from the loading are done before the counter starts, so they aren't
        // counted as part of the scroll.
        QCoreApplication::processEvents();
        PaintCounter counter(page);
        scroll->verticalScrollBar()->setValue(step);
        QCoreApplication::processEvents();
        QVERIFY(counter.count >= 1);
        // The region is in the page's coordinates. With a view 500 high, the step from 0 to 40
        // brings in the rows 500 to 540, and exactly that strip may be painted.
        QCOMPARE(counter.painted, QRegion(0, view, page->width(), step));
    }

    void theLandingLoadsBehindASkeletonAndTheHeaderLineFollowsTheScroll()
    {
        ExploreFixture f(QStringLiteral("en"), 1280);
        f.window.resize(1280, 600);
        f.open(QStringLiteral("/explore"));
        auto *skeleton = f.find<QWidget>("explore-landing-skeleton");
        QVERIFY(skeleton);
        // The skeleton has 15 placeholders in all, written as the sum of its four groups.
        QCOMPARE(skeleton->findChildren<ShimmerPlaceholder *>().size(), 3 + 4 + 3 + 5);
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        f.answer();
        // The skeleton has to be gone, not just covered, once the rails are there.
        QVERIFY(!f.find<QWidget>("explore-landing-skeleton"));
        QVERIFY(f.find<RankedMediaList>("explore:rail:popular_week"));
        QCOMPARE(f.screen->scrollStorageKey(), QStringLiteral("explore-landing"));

        auto *scroll = f.find<QScrollArea>("explore-body");
        QVERIFY(!f.screen->isScrolled());
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(40);
        // The state follows the scroll bar at once and in both directions, so no wait is needed.
        QVERIFY(f.screen->isScrolled());
        scroll->verticalScrollBar()->setValue(0);
        QVERIFY(!f.screen->isScrolled());

        // A mood chip searches songs of that mood.
        auto *moods = f.find<QWidget>("explore:rail:moods");
        QVERIFY(moods);
        auto *chip = moods->findChildren<AppChip *>().first();
        // The chip's name ends in the value that the filter uses: what follows
        // "explore:rail:moods:" is taken as the mood.
        const QString slug = chip->objectName().mid(QStringLiteral("explore:rail:moods:").size());
        QTest::mouseClick(chip, Qt::LeftButton);
        ExploreResultsFilter mood;
        mood.tab = QStringLiteral("tracks");
        mood.tabExplicit = true;
        mood.fMood = slug;
        QCOMPARE(f.location(), mood.toLocation());
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        // Walks through landing, cards, rows, filter sheet, suggestions and rail page in one run
        // for each language. Each picture depends on the state left by the step before it, so the
        // order of the steps matters.
        QFETCH(QString, language);
        ExploreFixture f(language);
        f.open(QStringLiteral("/explore"));
        f.answer();
        QTRY_VERIFY(!f.screen->landing()->rails().isEmpty());
        f.answer();
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-landing-%1.png").arg(language)));
        // The landing is deleted before the next screen is opened in the same window, or both
        // would lie on top of each other.
        delete f.screen;
        f.open(QStringLiteral("/explore?tab=movies"));
        f.answer();
        QTRY_COMPARE(f.screen->body()->objectName(), QStringLiteral("explore-results"));
        f.answer();
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-results-cards-%1.png").arg(language)));
        appSettings().setExploreLayout(QStringLiteral("movies"), ExploreLayout::rows);
        QTRY_VERIFY(f.find<QWidget>("explore-results:movies:rows"));
        f.answer(); // the rebuilt header parts show on the next turn
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-results-rows-%1.png").arg(language)));
        // The rows are already on the picture, so the setting is put back before the remaining
        // steps.
        appSettings().setExploreLayout(QStringLiteral("movies"), ExploreLayout::cards);

        QTest::mouseClick(f.find<AppButton>("explore-filters-button"), Qt::LeftButton);
        f.answer();
        QTRY_VERIFY(f.window.findChild<QWidget *>("explore-facet-section-genre"));
        f.answer();
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-filter-sheet-%1.png").arg(language)));
        GlassOverlayHost::dismissTopIn(&f.window);
        // The sheet must be gone before the next step, or it would cover the suggestions and keep
        // the focus.
        QTRY_VERIFY(!f.window.findChild<ExploreFilterSheet *>());

        f.screen->searchField()->setFocus();
        QTest::keyClicks(f.screen->searchField(), "th");
        f.answer();
        QTRY_VERIFY(f.screen->suggestions()->dropdown());
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-suggestions-%1.png").arg(language)));

        delete f.screen;
        // The rail page takes the screen's place in the window. With the pointer null, the
        // fixture's destructor has nothing left to delete.
        f.screen = nullptr;
        auto *rail = new ExploreRailScreen(QStringLiteral("trending"), &f.window);
        rail->resize(f.window.size());
        rail->show();
        f.answer();
        QTRY_VERIFY(rail->findChild<QScrollArea *>("explore-rail:list"));
        f.answer();
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("explore-rail-page-%1.png").arg(language)));
        // Deleted by hand, as the fixture knows nothing of this page and would reset the cache and
        // history before the window removed it.
        delete rail;
    }
};

// The class is declared in a source file, so the meta-object code generated for it has to be
// included after this line, where the class is complete.
QTEST_MAIN(ExploreScreenTest)
#include "tst_explore_screen.moc"
