/*
 * Checks the library widgets one at a time, with fixed data passed to their constructors and user
 * actions coming back through callbacks that write to locals of the test. What a widget shows is
 * read through its accessors and by finding children by object name, so those names and the focus
 * ids are part of what is pinned down here. Tests that compare localized text first hold a
 * ScopedLanguage, and the widgets are built after it. A slot with a partner ending in _data runs
 * once for each row that partner adds.
 */
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/theme/CardGridLayout.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/VirtualCells.h"
#include "core/widgets/pages/PageFrames.h"
#include "features/library/widgets/LibraryCategoryList.h"
#include "features/library/widgets/LibraryLabels.h"
#include "features/library/widgets/LibraryListRow.h"
#include "features/library/widgets/LibraryMediaGrid.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "features/library/widgets/LibraryRowGroup.h"
#include "features/library/widgets/LibrarySortFilterBar.h"
#include "features/library/widgets/PlaylistArtwork.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The id, title and art seed all come from n, so a test can tell which item came back: songItem(4)
// has the id "s4" and the title "Song 4".
MediaItem songItem(int n)
{
    MediaItem::Fields fields;
    fields.id = QStringLiteral("s%1").arg(n);
    fields.title = QStringLiteral("Song %1").arg(n);
    fields.kind = MediaKind::song;
    fields.artSeed = n;
    return MediaItem(fields);
}

}

// Has no fields, so each slot builds its own widgets and language scope and hands nothing to the
// next one through this object.
class LibraryWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on both sides of the two breakpoints: 599 and 600 for one column against two,
    // 1023 and 1024 for two against three.
    void categoryColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QStringList>>("columns");
        // Categories fill column by column in this order. Two columns take three ids each, mid(0,
        // 3) and mid(3), and three columns take two each, mid(0, 2), mid(2, 2) and mid(4).
        const QStringList all{"playlists", "songs", "albums", "my-list", "continue-watching", "downloaded"};
        QTest::newRow("599") << 599 << QList<QStringList>{all};
        QTest::newRow("600") << 600 << QList<QStringList>{all.mid(0, 3), all.mid(3)};
        QTest::newRow("1023") << 1023 << QList<QStringList>{all.mid(0, 3), all.mid(3)};
        QTest::newRow("1024") << 1024 << QList<QStringList>{all.mid(0, 2), all.mid(2, 2), all.mid(4)};
    }
    void categoryColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QList<QStringList>, columns);
        ScopedLanguage language(QStringLiteral("en"));
        LibraryCategoryList list(libraryCategories(), [](const LibraryCategory &) {});
        list.resize(width, 400);
        list.show();
        // The live widget must agree with the static rule for the same width. The ids then check
        // that the split into columns is right, not only their number.
        QCOMPARE(list.columns(), LibraryCategoryList::columnsFor(width));
        QCOMPARE(list.columnIds(), columns);
    }

    void categoriesOpenTheirSectionOrRoute()
    {
        QStringList locations;
        // The section location wins, and the route counts only when there is none. A category with
        // neither would add an empty string and fail the comparison below.
        for (const LibraryCategory &category : libraryCategories())
            locations << category.sectionLocation().value_or(category.route.value_or(QString()));
        QCOMPARE(locations, (QStringList{"/library/playlists", "/library/likes?kind=song", "/library/likes?kind=album",
                                         "/library/watch-later", "/library/continue-watching", "/downloads"}));
        // The last category has no section location, which shows that "/downloads" in the list
        // above came from its route.
        QVERIFY(!libraryCategories().last().sectionLocation());

        ScopedLanguage language(QStringLiteral("en"));
        QString opened;
        // The callback writes to opened by reference, so opened is declared before the list and
        // outlives it.
        LibraryCategoryList list(libraryCategories(), [&](const LibraryCategory &c) { opened = c.id; });
        list.resize(400, 400);
        list.show();
        list.findChild<GlassListTile *>(QStringLiteral("library-category-albums"))->click();
        QCOMPARE(opened, QStringLiteral("albums"));
    }

    // One run for each language row added by the shared helper.
    void countShowsOnlyAboveZeroInTheLanguagesDigits_data() { addLanguageRows(); }
    void countShowsOnlyAboveZeroInTheLanguagesDigits()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        // The direction belongs to the whole application, so it is set before the widgets exist
        // and put back to left to right at the end, or later tests would run mirrored.
        QApplication::setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        QWidget window;
        // Two entries cover both cases: playlists with 12 must show a count, and songs with 0 must
        // not. The other categories have no entry.
        auto *list = new LibraryCategoryList(libraryCategories(), [](const LibraryCategory &) {},
                                             {{QStringLiteral("playlists"), 12}, {QStringLiteral("songs"), 0}});
        auto *frame = new RoutePageFrame(list, &window);
        // The window has no layout, so the frame is given the window's size by hand.
        window.resize(700, 260);
        frame->resize(window.size());
        window.show();
        // The columns change on the first resize; the old ones go with the deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents does not run deferred deletes itself, which is why they are sent
        // explicitly first. Without that step findChild below could still meet a tile or label
        // from the columns that were replaced. This call then handles what else is pending.
        QCoreApplication::processEvents();
        // At a window width of 700 the list falls in the two-column range, 600 to 1023.
        QCOMPARE(list->columns(), 2);
        const auto *count = window.findChild<GlassLabel *>(QStringLiteral("library-category-count-playlists"));
        QVERIFY(count);
        QCOMPARE(count->text(), language == QLatin1String("fa") ? QStringLiteral("۱۲") : QStringLiteral("12"));
        // findChild also finds hidden children, so this proves that no label was made for zero,
        // not just that it is out of sight.
        QVERIFY(!window.findChild<GlassLabel *>(QStringLiteral("library-category-count-songs")));
        // The expected title comes from the same localizations as the widget's language, so one
        // line holds for each language row.
        QCOMPARE(window.findChild<GlassListTile *>(QStringLiteral("library-category-albums"))->title(),
                 libraryKindPluralLabel(appLocalizations(), MediaKind::album));
        QVERIFY(zel::test::writeScreenshot(window.grab(), QStringLiteral("library-categories-%1.png").arg(language)));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The rows cover no items, fewer than four, exactly four and more than four. Three items still
    // give a single image, because the mosaic needs all four quarters filled.
    void playlistArtworkByItemCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<PlaylistArtwork::Form>("form");
        QTest::addColumn<int>("images");
        QTest::newRow("empty") << 0 << PlaylistArtwork::Form::icon << 0;
        QTest::newRow("three") << 3 << PlaylistArtwork::Form::single << 1;
        QTest::newRow("four") << 4 << PlaylistArtwork::Form::mosaic << 4;
        QTest::newRow("nine") << 9 << PlaylistArtwork::Form::mosaic << 4;
    }
    void playlistArtworkByItemCount()
    {
        QFETCH(int, count);
        QFETCH(PlaylistArtwork::Form, form);
        QFETCH(int, images);
        QList<MediaItem> items;
        for (int i = 0; i < count; ++i)
            items << songItem(i);
        // The first number is the side of the square, and the size must stay 48 by 48 in each
        // form.
        PlaylistArtwork art(items, 48, 8);
        art.show();
        QCOMPARE(art.form(), form);
        QCOMPARE(art.size(), QSize(48, 48));
        // The icon form has no image children, the single form has one, and the mosaic stops at
        // four even when nine items are given.
        QCOMPARE(art.findChildren<ArtworkImage *>().size(), images);
        if (images == 4) {
            // In reading order, each a quarter of the square.
            const auto *last = art.findChild<ArtworkImage *>(QStringLiteral("playlist-art-3"));
            // Names count from 0, so "playlist-art-3" is the fourth image. Half of 48 is 24, which
            // puts the bottom right quarter at (24, 24) with a side of 24.
            QCOMPARE(last->geometry(), QRect(24, 24, 24, 24));
        }
    }

    void pageHeaderHasAToolbarOnlyWithSomethingInIt()
    {
        ScopedLanguage language(QStringLiteral("en"));
        LibraryPageHeader bare(QStringLiteral("Library"), QString(), QStringLiteral("library-hub:toolbar"), 16);
        QVERIFY(!bare.toolbar());
        QVERIFY(!bare.subtitleLabel());
        // The top margin depends on the toolbar: 24 without one, and 8 below when there is one.
        QCOMPARE(bare.layout()->contentsMargins().top(), 24);

        int backs = 0;
        int created = 0;
        // Both counters are declared before the header because its callbacks refer to them and
        // must not outlive them.
        LibraryPageHeader full(QStringLiteral("Playlists"), QStringLiteral("3 items"), QStringLiteral("library-section:playlists:toolbar"),
                               16, [&] { ++backs; }, {new NewPlaylistButton([&] { ++created; })});
        full.show();
        QVERIFY(full.toolbar());
        QCOMPARE(full.layout()->contentsMargins().top(), 8);
        // The toolbar is a focus section of its own, under exactly the id passed to the
        // constructor.
        QCOMPARE(SectionFocusScope::of(full.toolbar())->sectionId(), QStringLiteral("library-section:playlists:toolbar"));
        auto *back = full.findChild<AppIconButton *>(QStringLiteral("library-back"));
        auto *add = full.findChild<AppIconButton *>(QStringLiteral("library-new-playlist"));
        QCOMPARE(SectionFocusItem::idOf(back), QStringLiteral("back"));
        // Actions get their focus id from their position, counted from 0, while the back button
        // has a fixed id.
        QCOMPARE(SectionFocusItem::idOf(add), QStringLiteral("action-0"));
        QCOMPARE(add->label(), QStringLiteral("New playlist"));
        back->click();
        add->click();
        // Each button was clicked once, so a count of one apiece shows that neither click reached
        // the other's callback.
        QCOMPARE(backs, 1);
        QCOMPARE(created, 1);
        QCOMPARE(full.subtitleLabel()->text(), QStringLiteral("3 items"));
    }

    // Chips appear when there are at least two kinds to choose from or when a filter is set. One
    // kind without a filter leaves nothing to choose, so that row expects no chips.
    void sortBarChipsShowOnlyWithAChoice_data()
    {
        QTest::addColumn<QList<MediaKind>>("present");
        QTest::addColumn<std::optional<MediaKind>>("filter");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("selected");
        QTest::newRow("songs only, no filter") << QList<MediaKind>{MediaKind::song} << std::optional<MediaKind>()
                                               << QStringList() << QString();
        QTest::newRow("songs and albums") << QList<MediaKind>{MediaKind::song, MediaKind::album}
                                          << std::optional<MediaKind>() << QStringList{"all", "song", "album"} << "all";
        // The filter's kind gets a chip after the kinds that are present, even though no item has
        // it. Otherwise the active filter could not be seen.
        QTest::newRow("filter not present")
            << QList<MediaKind>{MediaKind::song, MediaKind::album} << std::optional<MediaKind>(MediaKind::podcast)
            << QStringList{"all", "song", "album", "podcast"} << "podcast";
        // One kind alone would hide the chips, but with a filter set the "all" chip is needed to
        // leave it.
        QTest::newRow("one kind, filtered") << QList<MediaKind>{MediaKind::album}
                                            << std::optional<MediaKind>(MediaKind::album) << QStringList{"all", "album"}
                                            << "album";
    }
    void sortBarChipsShowOnlyWithAChoice()
    {
        QFETCH(QList<MediaKind>, present);
        QFETCH(std::optional<MediaKind>, filter);
        QFETCH(QStringList, chips);
        QFETCH(QString, selected);
        ScopedLanguage language(QStringLiteral("en"));
        // Starts empty, so a callback that never ran can be told apart from one that sent options
        // without a filter.
        std::optional<LibraryViewOptions> sent;
        LibrarySortFilterBar bar(QStringLiteral("library-section:likes:controls"), {filter, LibrarySort::recent}, present,
                                 [&](const LibraryViewOptions &options) { sent = options; }, 16);
        bar.resize(700, 60);
        bar.show();
        // findChildren goes through the children in order, so shown checks the order of the chips
        // as well as which ones exist. With no chips, on stays empty, which matches the first row.
        QStringList shown;
        QString on;
        for (AppChip *chip : bar.findChildren<AppChip *>()) {
            // Cuts the prefix off the object name: "library-chip-song" gives "song", and the focus
            // id must then be "kind:song".
            const QString key = chip->objectName().mid(QStringLiteral("library-chip-").size());
            shown << key;
            if (chip->isSelected())
                on = key;
            QCOMPARE(SectionFocusItem::idOf(chip), QStringLiteral("kind:") + key);
        }
        QCOMPARE(shown, chips);
        QCOMPARE(on, selected);
        // Checked in each row, so the sort button keeps its size and focus id with or without
        // chips.
        QCOMPARE(bar.sortButton()->size(), QSize(168, 44));
        QCOMPARE(SectionFocusItem::idOf(bar.sortButton()), QStringLiteral("sort"));
        // Without chips there is no "all" chip to click below.
        if (chips.isEmpty())
            return;
        bar.findChild<AppChip *>(QStringLiteral("library-chip-all"))->click();
        QVERIFY(sent);
        // Clicking "all" clears the filter and keeps the sort order. It reports even when "all"
        // was already selected, as in the row with songs and albums.
        QCOMPARE(*sent, (LibraryViewOptions{std::nullopt, LibrarySort::recent}));
    }

    void rowNumbersStartAtOneInTheLanguagesDigits_data() { addLanguageRows(); }
    void rowNumbersStartAtOneInTheLanguagesDigits()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        int taps = 0;
        // Positions count from 0 and the label from 1, so position 0 shows as "1", or as the
        // Persian digit in that language. The taps counter is declared first because onTap refers
        // to it.
        LibraryListRow numbered({.title = QStringLiteral("Tide"), .subtitle = QString(),
                                 .semanticLabel = QStringLiteral("Track 1, Tide"), .onTap = [&] { ++taps; },
                                 .position = 0, .trailingText = QStringLiteral("3:05"), .onMore = [] {}});
        numbered.show();
        QCOMPARE(numbered.numberLabel()->text(), language == QLatin1String("fa") ? QStringLiteral("۱") : QStringLiteral("1"));
        // An empty subtitle leaves no second line.
        QVERIFY(!numbered.subtitleLabel());
        QCOMPARE(numbered.semanticsLabel(), QStringLiteral("Track 1, Tide"));
        QCOMPARE(numbered.moreButton()->label(), appLocalizations().libraryMoreOptionsFor(QStringLiteral("Tide")));
        // The key goes straight to the row, so the row itself must handle Return, without help
        // from a child button.
        QTest::keyClick(&numbered, Qt::Key_Return);
        QCOMPARE(taps, 1);

        // Leaving out position and onMore leaves out the number and the button: the accessors then
        // return null, not hidden widgets.
        LibraryListRow plain({.title = QStringLiteral("Road"), .subtitle = QStringLiteral("2 items")});
        QVERIFY(!plain.numberLabel());
        QVERIFY(!plain.moreButton());
        QCOMPARE(plain.subtitleLabel()->text(), QStringLiteral("2 items"));
    }

    void theBoxGridShowsAtMostTwoRows()
    {
        QList<MediaItem> items;
        for (int i = 0; i < 10; ++i)
            items << songItem(i);
        QString opened;
        // The box form is given no section id and must take "library-hub:my-list" by itself, while
        // the full form uses the id it is given.
        LibraryMediaGrid box(LibraryMediaGrid::Form::box, QString(), items, [&](const MediaItem &item) { opened = item.id(); });
        LibraryMediaGrid full(LibraryMediaGrid::Form::full, QStringLiteral("library-section:likes"), items, {});
        // Three columns of cards at this width.
        const int width = 3 * 180 + 2 * 20;
        // Three cards of 180 and two gaps of 20 make 580, so the next checks can count on three
        // columns.
        QCOMPARE(CardGridLayout::forWidth(width).columns, 3);
        for (LibraryMediaGrid *grid : {&box, &full}) {
            // There is no layout around the grids, so each gets the height it asks for at this
            // width.
            grid->resize(width, grid->heightForWidth(width));
            grid->show();
        }
        // Two rows of three columns give 6 of the 10 items. The full form keeps all 10.
        QCOMPARE(box.shownCount(width), 6);
        QCOMPARE(box.cells()->count(), 6);
        QCOMPARE(full.cells()->count(), 10);
        QCOMPARE(SectionFocusScope::of(&box)->sectionId(), QStringLiteral("library-hub:my-list"));
        QCOMPARE(SectionFocusScope::of(&full)->sectionId(), QStringLiteral("library-section:likes"));
        // Index 4 is the middle card of the second row. Its focus id is the index, while the
        // callback reports the item's own id, "s4", which shows that the items kept their order.
        QWidget *card = box.cells()->cell(4);
        QVERIFY(card);
        QCOMPARE(SectionFocusItem::idOf(card), QStringLiteral("4"));
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("s4"));
    }

    void aLongRowGroupBuildsOnlyTheRowsInView()
    {
        QScrollArea area;
        // The area fits the group to its viewport but not below its minimum size, so the group can
        // still be taller than the view and scroll.
        area.setWidgetResizable(true);
        QStringList ids;
        for (int i = 0; i < 300; ++i)
            ids << QStringLiteral("r%1").arg(i);
        // The builder is asked for a row by index, so counting the built indexes tells how many
        // row widgets exist.
        auto *group = new SliverLibraryRowGroup(QStringLiteral("library-section:playlists"), ids, [](int index) {
            return new LibraryListRow({.title = QStringLiteral("Row %1").arg(index)});
        });
        area.setWidget(group);
        area.resize(400, 500);
        area.show();
        // Lets the area lay out and show the group first, since the rows built depend on the part
        // in view.
        QCoreApplication::processEvents();
        // The height counts all 300 rows, built or not, so the scroll range is right from the
        // start.
        QCOMPARE(group->height(), 300 * LibraryRowGroupTokens::rowHeight);
        const QList<int> built = group->cells()->builtIndexes();
        QVERIFY(!built.isEmpty());
        // A loose limit, a tenth of the rows: it allows for some rows beyond the view but fails if
        // the whole list is built.
        QVERIFY(built.size() < 30);
        QVERIFY(group->row(QStringLiteral("r0")));
        // A lookup gives null both for a known row that is not built, such as "r299", and for an
        // id that is not in the list at all. Callers must expect null in either case.
        QVERIFY(!group->row(QStringLiteral("r299")));
        QVERIFY(!group->row(QStringLiteral("gone")));
        QCOMPARE(SectionFocusItem::idOf(group->row(QStringLiteral("r0"))), QStringLiteral("r0"));
    }

    void labelsInBothLanguages()
    {
        ScopedLanguage language(QStringLiteral("fa"));
        QCOMPARE(libraryKindPluralLabel(appLocalizations(), MediaKind::artist), QStringLiteral("هنرمندان"));
        QCOMPARE(librarySortLabel(appLocalizations(), LibrarySort::title), QStringLiteral("عنوان"));
        // Switches the language within the same scope. appLocalizations() is called anew for each
        // label, so the next one is already in English.
        language.set(QStringLiteral("en"));
        QCOMPARE(librarySortLabel(appLocalizations(), LibrarySort::recent), QStringLiteral("Recently Added"));
    }
};

// Makes the application object that widgets need before any slot runs. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(LibraryWidgetsTest)
#include "tst_library_widgets.moc"
