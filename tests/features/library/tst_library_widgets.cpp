#include "ScopedLanguage.h"
#include "Screenshots.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/models/MediaItem.h"
#include "core/widgets/ArtworkImage.h"
#include "core/widgets/PageFrames.h"
#include "features/library/widgets/LibraryCategoryList.h"
#include "features/library/widgets/LibraryLabels.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "features/library/widgets/PlaylistArtwork.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassListTile.h"

#include <QApplication>
#include <QLayout>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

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

class LibraryWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void categoryColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QStringList>>("columns");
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
        QCOMPARE(list.columns(), LibraryCategoryList::columnsFor(width));
        QCOMPARE(list.columnIds(), columns);
    }

    void categoriesOpenTheirSectionOrRoute()
    {
        QStringList locations;
        for (const LibraryCategory &category : libraryCategories())
            locations << category.sectionLocation().value_or(category.route.value_or(QString()));
        QCOMPARE(locations, (QStringList{"/library/playlists", "/library/likes?kind=song", "/library/likes?kind=album",
                                         "/library/watch-later", "/library/continue-watching", "/downloads"}));
        QVERIFY(!libraryCategories().last().sectionLocation());

        ScopedLanguage language(QStringLiteral("en"));
        QString opened;
        LibraryCategoryList list(libraryCategories(), [&](const LibraryCategory &c) { opened = c.id; });
        list.resize(400, 400);
        list.show();
        list.findChild<GlassListTile *>(QStringLiteral("library-category-albums"))->click();
        QCOMPARE(opened, QStringLiteral("albums"));
    }

    void countShowsOnlyAboveZeroInTheLanguagesDigits_data() { addLanguageRows(); }
    void countShowsOnlyAboveZeroInTheLanguagesDigits()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        QApplication::setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        QWidget window;
        auto *list = new LibraryCategoryList(libraryCategories(), [](const LibraryCategory &) {},
                                             {{QStringLiteral("playlists"), 12}, {QStringLiteral("songs"), 0}});
        auto *frame = new RoutePageFrame(list, &window);
        window.resize(700, 260);
        frame->resize(window.size());
        window.show();
        // The columns change on the first resize; the old ones go with the deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(list->columns(), 2);
        const auto *count = window.findChild<GlassLabel *>(QStringLiteral("library-category-count-playlists"));
        QVERIFY(count);
        QCOMPARE(count->text(), language == QLatin1String("fa") ? QStringLiteral("۱۲") : QStringLiteral("12"));
        QVERIFY(!window.findChild<GlassLabel *>(QStringLiteral("library-category-count-songs")));
        QCOMPARE(window.findChild<GlassListTile *>(QStringLiteral("library-category-albums"))->title(),
                 libraryKindPluralLabel(appLocalizations(), MediaKind::album));
        QVERIFY(window.grab().save(screenshotPath(QStringLiteral("library-categories-%1.png").arg(language))));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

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
        PlaylistArtwork art(items, 48, 8);
        art.show();
        QCOMPARE(art.form(), form);
        QCOMPARE(art.size(), QSize(48, 48));
        QCOMPARE(art.findChildren<ArtworkImage *>().size(), images);
        if (images == 4) {
            // In reading order, each a quarter of the square.
            const auto *last = art.findChild<ArtworkImage *>(QStringLiteral("playlist-art-3"));
            QCOMPARE(last->geometry(), QRect(24, 24, 24, 24));
        }
    }

    void pageHeaderHasAToolbarOnlyWithSomethingInIt()
    {
        ScopedLanguage language(QStringLiteral("en"));
        LibraryPageHeader bare(QStringLiteral("Library"), QString(), QStringLiteral("library-hub:toolbar"), 16);
        QVERIFY(!bare.toolbar());
        QVERIFY(!bare.subtitleLabel());
        QCOMPARE(bare.layout()->contentsMargins().top(), 24);

        int backs = 0;
        int created = 0;
        LibraryPageHeader full(QStringLiteral("Playlists"), QStringLiteral("3 items"), QStringLiteral("library-section:playlists:toolbar"),
                               16, [&] { ++backs; }, {new NewPlaylistButton([&] { ++created; })});
        full.show();
        QVERIFY(full.toolbar());
        QCOMPARE(full.layout()->contentsMargins().top(), 8);
        QCOMPARE(SectionFocusScope::of(full.toolbar())->sectionId(), QStringLiteral("library-section:playlists:toolbar"));
        auto *back = full.findChild<AppIconButton *>(QStringLiteral("library-back"));
        auto *add = full.findChild<AppIconButton *>(QStringLiteral("library-new-playlist"));
        QCOMPARE(SectionFocusItem::idOf(back), QStringLiteral("back"));
        QCOMPARE(SectionFocusItem::idOf(add), QStringLiteral("action-0"));
        QCOMPARE(add->label(), QStringLiteral("New playlist"));
        back->click();
        add->click();
        QCOMPARE(backs, 1);
        QCOMPARE(created, 1);
        QCOMPARE(full.subtitleLabel()->text(), QStringLiteral("3 items"));
    }

    void labelsInBothLanguages()
    {
        ScopedLanguage language(QStringLiteral("fa"));
        QCOMPARE(libraryKindPluralLabel(appLocalizations(), MediaKind::artist), QStringLiteral("هنرمندان"));
        QCOMPARE(librarySortLabel(appLocalizations(), LibrarySort::title), QStringLiteral("عنوان"));
        language.set(QStringLiteral("en"));
        QCOMPARE(librarySortLabel(appLocalizations(), LibrarySort::recent), QStringLiteral("Recently Added"));
    }
};

QTEST_MAIN(LibraryWidgetsTest)
#include "tst_library_widgets.moc"
