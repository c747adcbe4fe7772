/*
 * Tests artwork loading, media cards, and the rails and grids that build their cards on demand.
 * The first tests check plain calculations: addresses, decode sizes, seeds and heights. Later ones
 * show real widgets and send them events, with a loopback server standing in for the web. The
 * artwork cache and the page storage are app-wide, so init replaces or empties them before each
 * test and cleanup detaches the cache again. RailFixture and drag supply the rail and the pointer
 * movements that the scrolling tests share.
 */
#include "core/utils/StableHash.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtPalette.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/media/RailSnapScrollPhysics.h"
#include "core/widgets/media/VirtualCells.h"
#include "core/widgets/pages/PageStorage.h"
#include "ImageBytes.h"
#include "LoopbackServer.h"
#include "ScopedLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;
using namespace zel::test;

namespace {

// The title and the colour seed both come from the id, so "m1" gives "Title m1" and the same
// colours each time. Views, release date and artwork stay unset unless passed, and without an
// artwork address a card has nothing to download.
MediaItem item(const QString &id, MediaKind kind, std::optional<qint64> views = std::nullopt,
               std::optional<QDateTime> released = std::nullopt, std::optional<QString> artwork = std::nullopt)
{
    MediaItem::Fields fields;
    fields.id = id;
    fields.title = QStringLiteral("Title ") + id;
    fields.subtitle = QStringLiteral("Season 2");
    fields.kind = kind;
    fields.artSeed = stableStringHash(id);
    fields.views = views;
    fields.releasedAt = released;
    fields.artworkUrl = artwork;
    return MediaItem(fields);
}

// A rail of 30 square cards, 150 wide, in a 700-wide window.
struct RailFixture {
    QWidget window;
    HorizontalMediaRail *rail;
    // Counts builder calls, including cards dropped since, so it can exceed the number now
    // present. The builder captures this, so the fixture has to stay where it was made.
    int built = 0;

    // The id names the rail's slot in the page storage. A second fixture with the same id in one
    // test can therefore start where the first one stopped.
    explicit RailFixture(const QString &id = QStringLiteral("new"), qreal stride = 170)
    {
        window.resize(700, 300);
        auto *layout = new QVBoxLayout(&window);
        // Without margins the rail gets the full 700 pixels, which the expected card numbers
        // depend on.
        layout->setContentsMargins(0, 0, 0, 0);
        rail = new HorizontalMediaRail({.railId = id,
                                        .height = 240,
                                        .itemCount = 30,
                                        .itemWidth = 150,
                                        .itemBuilder =
                                            [this](int i) {
                                                ++built;
                                                return new GlassMediaCard(item(QString::number(i), MediaKind::album), 150, {});
                                            },
                                        .snapStride = stride});
        layout->addWidget(rail);
        // The window holds focus itself, so no card is pinned by holding focus.
        window.setFocus();
        window.show();
        // A failure here leaves just this constructor. It is recorded, and the test that made the
        // fixture carries on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Drags across the rail with a pointer that moves on the screen, not with the card.
void drag(QWidget *target, const QPointingDevice *device, int fromX, int toX, int steps, int msPerStep)
{
    // Taken once, before anything moves. The card slides along as the rail scrolls, so measuring
    // again for each event would mix the rail's movement into the pointer's.
    const QPointF origin = target->mapToGlobal(QPointF(0, 0));
    auto send = [&](QEvent::Type type, int x, qint64 time, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF global = origin + QPointF(x, 50);
        // The local position is worked out anew for each event from the fixed global one, because
        // the card may have moved since the last. The event goes straight to the target, so x may
        // lie outside the card.
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier, device);
        // Made-up times in milliseconds, so the speed does not depend on how fast the machine
        // runs. A drag of 100 pixels in 5 steps of 10 ms comes to 2000 pixels per second.
        event.setTimestamp(quint64(time));
        QApplication::sendEvent(target, &event);
    };
    qint64 time = 1000;
    send(QEvent::MouseButtonPress, fromX, time, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i) {
        time += msPerStep;
        // Multiplying before dividing makes the last step land exactly on toX: from 300 to 200 in
        // five steps gives 280, 260, 240, 220 and 200. A move names no button of its own but
        // reports the left one as held.
        send(QEvent::MouseMove, fromX + (toX - fromX) * i / steps, time, Qt::NoButton, Qt::LeftButton);
    }
    // Released at the time and place of the last move, so no pause slows the fling.
    send(QEvent::MouseButtonRelease, toX, time, Qt::LeftButton, Qt::NoButton);
}

}

class KitMediaTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The directory must exist
    // before the cache that takes its path, and emptying the bucket keeps one test's rail offset
    // out of the next.
    void init()
    {
        m_cacheDir = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<ArtworkImageCache>(m_cacheDir->path());
        setAppArtworkCache(m_cache.get());
        appPageStorageBucket().clear();
    }
    void cleanup()
    {
        // Detached first, so the app-wide pointer does not refer to a cache that has been
        // destroyed.
        setAppArtworkCache(nullptr);
        m_cache.reset();
    }

    void artworkUrlSnapsToTheStandardWidths_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("expected");
        const QString big = QStringLiteral("https://cdn.example/media-file/42?w=1280&q=80");
        // The pixels needed are width times ratio, here 200, and the width asked for is 256. The q
        // parameter after it is left alone.
        QTest::newRow("w=1280 drawn 100 @2 asks 256") << big << 100.0 << 2.0 << "https://cdn.example/media-file/42?w=256&q=80";
        // 1400 pixels are needed, more than the 1280 the address already names, so it stays as it
        // is.
        QTest::newRow("w=1280 drawn 700 @2 stays") << big << 700.0 << 2.0 << big;
        // The same 1400 pixels starting from w=600 raise the request to 768 and no further. The
        // order of the parameters is kept.
        QTest::newRow("w=600 drawn 700 @2 caps at 768")
            << "https://cdn.example/media-file/7?q=1&w=600" << 700.0 << 2.0 << "https://cdn.example/media-file/7?q=1&w=768";
        QTest::newRow("w=600 drawn 200 @1 asks 256")
            << "https://cdn.example/media-file/7?w=600" << 200.0 << 1.0 << "https://cdn.example/media-file/7?w=256";
        // 220 at ratio 2 needs exactly the 440 already in the address.
        QTest::newRow("w=440 drawn 220 @2 stays") << "https://cdn.example/media-file/7?w=440" << 220.0 << 2.0
                                                   << "https://cdn.example/media-file/7?w=440";
        QTest::newRow("no w comes back unchanged") << "https://cdn.example/media-file/7?q=1" << 100.0 << 2.0
                                                    << "https://cdn.example/media-file/7?q=1";
        // The path decides as well: outside /media-file/ even a w parameter is left untouched.
        QTest::newRow("outside /media-file/ unchanged") << "https://cdn.example/images/7?w=1280" << 100.0 << 2.0
                                                         << "https://cdn.example/images/7?w=1280";
        // Neither NaN nor zero gives a usable pixel width, so the address comes back whole instead
        // of with a meaningless w.
        QTest::newRow("a NaN size leaves it") << big << qQNaN() << 2.0 << big;
        QTest::newRow("a zero size leaves it") << big << 0.0 << 2.0 << big;
    }
    void artworkUrlSnapsToTheStandardWidths()
    {
        QFETCH(QString, url);
        QFETCH(double, width);
        QFETCH(double, ratio);
        QFETCH(QString, expected);
        QCOMPARE(artworkUrlForSize(url, width, ratio), expected);
    }

    void decodeSizesAreWholeDevicePixels()
    {
        QCOMPARE(artworkDecodeSize(QSizeF(150, 225), 2), std::optional<QSize>(QSize(300, 450)));
        // 100.4 * 1.5 is 150.6, which becomes 151 and is not cut down to 150.
        QCOMPARE(artworkDecodeSize(QSizeF(100.4, 10), 1.5), std::optional<QSize>(QSize(151, 15)));
        // A box that is infinite or empty has no decode size. Callers get nullopt and must check
        // for it unless they know their box is sound.
        QCOMPARE(artworkDecodeSize(QSizeF(qInf(), 10), 1), std::nullopt);
        QCOMPARE(artworkDecodeSize(QSizeF(0, 10), 1), std::nullopt);
    }

    // An item should keep its colours from one run to the next, which a hash seeded per process,
    // as qHash can be, would not give. The Persian id shows that the hash covers UTF-8 bytes, and
    // the empty id shows that it too has a seed.
    void artSeedsAndTheirColoursAreTheSameInEveryRun_data()
    {
        // Expected hashes computed independently (FNV-1a 64 over UTF-8, folded).
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<QRgb>("darkFrom");
        QTest::addColumn<QRgb>("lightTo");
        // The casts are needed because Qt Test requires each value to have exactly its column's
        // type. Divided by eight, the four seeds leave 3, 6, 1 and 7, so each row reads a
        // different pair of colours.
        QTest::newRow("album-42") << "album-42" << qint64(1353795659) << QRgb(0xFF0B3D2E) << QRgb(0xFFDCF0EA);
        QTest::newRow("movie:7") << "movie:7" << qint64(1685142910) << QRgb(0xFF33202A) << QRgb(0xFFF3DEE7);
        QTest::newRow("empty") << "" << qint64(1339080641) << QRgb(0xFF2A1140) << QRgb(0xFFEDE0F4);
        QTest::newRow("persian") << "آهنگ" << qint64(1640737551) << QRgb(0xFF10343B) << QRgb(0xFFDBEEF0);
    }
    void artSeedsAndTheirColoursAreTheSameInEveryRun()
    {
        QFETCH(QString, id);
        QFETCH(qint64, seed);
        QFETCH(QRgb, darkFrom);
        QFETCH(QRgb, lightTo);
        QCOMPARE(stableStringHash(id), seed);
        QCOMPARE(ArtPalette::gradientFor(seed, true).from, darkFrom);
        QCOMPARE(ArtPalette::gradientFor(seed, false).to, lightTo);
    }

    void negativeSeedsUseTheNonNegativeRemainder()
    {
        // In C++ -3 % 8 is -3, which would index before the start of the palette. Adding 8 gives
        // 5. At the other end, 8 wraps round to 0.
        QCOMPARE(ArtPalette::indexFor(-3), 5);
        QCOMPARE(ArtPalette::gradientFor(-3, true).from, QRgb(0xFF1B1B2F));
        QCOMPARE(ArtPalette::indexFor(8), 0);
    }

    void oneDownloadServesEveryCardOfTheSameImage()
    {
        LoopbackServer server;
        server.route("/media-file/1", [](const RecordedRequest &) {
            ScriptedResponse response;
            response.body = pngOf(QSize(400, 600), Qt::red);
            // Under HTTP rules this lets the response be reused for a day, so the second cache
            // below may answer from disk without asking the server again.
            response.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=86400"}};
            return response;
        });
        const QString url = server.baseUrl().toString() + QStringLiteral("/media-file/1");
        // Both loads start before either is awaited, so the second has to join a download still
        // under way. The server's count of 1 proves that it did.
        auto first = m_cache->load(url, QSize(100, 100));
        auto second = m_cache->load(url, QSize(100, 100));
        const QImage a = QCoro::waitFor(first);
        const QImage b = QCoro::waitFor(second);
        QCOMPARE(server.count("/media-file/1"), 1);
        // Covered and cropped to the exact box, not stretched.
        QCOMPARE(a.size(), QSize(100, 100));
        QCOMPARE(b.size(), QSize(100, 100));
        QCOMPARE(a.pixelColor(50, 50), QColor(Qt::red));
        // Once loaded, the picture is also found directly, without another wait.
        QVERIFY(m_cache->cached(url, QSize(100, 100)));

        // A fresh process reads the file from the disk cache.
        ArtworkImageCache restarted(m_cacheDir->path());
        // Another box size, so the stored file has to be decoded again for 50 by 75, while the
        // request count stays at 1.
        QCOMPARE(QCoro::waitFor(restarted.load(url, QSize(50, 75))).size(), QSize(50, 75));
        QCOMPARE(server.count("/media-file/1"), 1);
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        // None of these is an http or https address; the relative one has no scheme at all.
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("data") << "data:image/png;base64,AAAA";
        QTest::newRow("relative") << "media-file/1";
        QTest::newRow("ftp") << "ftp://example/a.png";
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        // A refused address still has to finish its task, with a null image. One that stayed
        // pending would hang here.
        QVERIFY(QCoro::waitFor(m_cache->load(url, QSize(10, 10))).isNull());
    }

    void artworkShowsPlaceholdersUntilItsImageArrives()
    {
        LoopbackServer server;
        server.route("/media-file/ok", [](const RecordedRequest &) {
            ScriptedResponse response;
            response.body = pngOf(QSize(64, 64), Qt::blue);
            return response;
        });
        QWidget window;
        window.resize(300, 300);
        auto *art = new ArtworkImage(&window);
        art->setGeometry(0, 0, 120, 120);
        window.show();
        // Without an address nothing is loaded, so the placeholder state holds as soon as
        // setSource returns.
        art->setSource(std::nullopt, 5, MediaShape::square, GlassGlyph::musicNote, 14);
        QCOMPARE(art->state(), ArtworkImage::State::placeholder);

        QSignalSpy states(art, &ArtworkImage::stateChanged);
        art->setSource(server.baseUrl().toString() + QStringLiteral("/media-file/ok?w=1280"), 5, MediaShape::square);
        // Checked before the event loop runs again, so the answer cannot have arrived yet. The
        // width of 120 also turns w=1280 into w=256, and the server's route still matches because
        // it goes by path.
        QCOMPARE(art->state(), ArtworkImage::State::loading);
        QCOMPARE(art->requestedUrl(), server.baseUrl().toString() + QStringLiteral("/media-file/ok?w=256"));
        // QTRY_COMPARE keeps the event loop running until the state changes or its time limit
        // passes; a plain compare would come too early.
        QTRY_COMPARE(art->state(), ArtworkImage::State::loaded);

        // No route is registered for this path, so the load has to end in the failed state.
        art->setSource(server.baseUrl().toString() + QStringLiteral("/media-file/missing"), 5, MediaShape::circle);
        QTRY_COMPARE(art->state(), ArtworkImage::State::failed);
        // The circle in a 120 pixel box has its centre at (60, 60) and a radius of 60. The point
        // (2, 2) is about 82 away and falls in the cut corner. The clip applies although the
        // picture failed.
        QVERIFY(art->clipPath().contains(QPointF(60, 60)));
        QVERIFY(!art->clipPath().contains(QPointF(2, 2)));
    }

    void cardHeightsAreKnownBeforeBuilding_data()
    {
        QTest::addColumn<MediaShape>("shape");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("height");
        // Poster artwork is one and a half times as tall as wide, so 170 gives 255, and the fixed
        // and text parts bring the sum to 331.
        QTest::newRow("poster 170") << MediaShape::poster << 1.0 << 255.0 + 8 + 48 + 16 + 4;
        // At scale 1.5 the meta line grows from 16 to 24, while the artwork and the gaps of 8 and
        // 4 stay. The title block goes from 48 to 68 and not 72, so it is no plain multiple of the
        // scale.
        QTest::newRow("square 170 at 1.5") << MediaShape::square << 1.5 << 170.0 + 8 + 68 + 24 + 4;
        QTest::newRow("circle has no meta line") << MediaShape::circle << 1.0 << 170.0 + 8 + 48 + 4;
    }
    void cardHeightsAreKnownBeforeBuilding()
    {
        QFETCH(MediaShape, shape);
        QFETCH(qreal, scale);
        QFETCH(qreal, height);
        QCOMPARE(GlassMediaCard::heightFor(shape, 170, scale), height);
    }

    void aCardReadsAsOneButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("play");
        // 1500 views read as 1K, cut and not rounded up to 2K. The Persian row also expects
        // Persian digits and the Persian calendar, where 20 March 2024 is the first day of 1403.
        // The title is left as it is.
        QTest::newRow("en") << "en" << "Title m1, Season 2, 1K views, Released Mar 20, 2024" << "1K · Mar 20, 2024"
                            << "Play Title m1";
        QTest::newRow("fa") << "fa" << "Title m1، Season ۲، ۱K بازدید، انتشار ۱ فروردین ۱۴۰۳" << "۱K، ۱ فروردین ۱۴۰۳"
                            << "پخش Title m1";
    }
    void aCardReadsAsOneButton()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(QString, meta);
        QFETCH(QString, play);
        ScopedLanguage scoped(language);
        int taps = 0;
        int longPresses = 0;
        int plays = 0;
        GlassMediaCard card(item(QStringLiteral("m1"), MediaKind::movie, 1500, QDateTime(QDate(2024, 3, 20), QTime(12, 0))),
                            150, {.onTap = [&] { ++taps; }, .onLongPress = [&] { ++longPresses; }, .onPlay = [&] { ++plays; }});
        card.show();
        // U+2068 and U+2069 are invisible marks that isolate text direction. They are removed so
        // that the visible text can be compared.
        QCOMPARE(card.metaText().remove(QChar(0x2068)).remove(QChar(0x2069)), meta);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&card);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), label);
        // The button is looked up by object name, so renaming it in the card breaks this test.
        auto *playButton = card.findChild<AppIconButton *>(QStringLiteral("card-play"));
        QVERIFY(playButton);
        QCOMPARE(QAccessible::queryAccessibleInterface(playButton)->text(QAccessible::Name), play);
        QTest::mouseClick(playButton, Qt::LeftButton);
        QCOMPARE(plays, 1);
        // The button lies inside the card, so its click must not count as a tap on the card too.
        QCOMPARE(taps, 0);
        // At y = 250 the click lands below the 225 pixel artwork, on the text, which has to open
        // the card as well.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(75, 250));
        QCOMPARE(taps, 1);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(75, 100), card.mapToGlobal(QPoint(75, 100)));
        // A right click is the desktop's long press.
        QApplication::sendEvent(&card, &rightClick);
        QCOMPARE(longPresses, 1);
        // Still 1 from before: a right click must not also count as a tap.
        QCOMPARE(taps, 1);
        QCOMPARE(card.height(), qCeil(GlassMediaCard::heightFor(MediaShape::poster, 150, 1)));
        QCOMPARE(card.artwork()->height(), 225);
    }

    void aRailBuildsOnlyTheCardsInView()
    {
        RailFixture f;
        const QList<int> built = f.rail->cells()->builtIndexes();
        // 700 wide plus 250 beyond: cards 0..5 of 30.
        QCOMPARE(built.first(), 0);
        // Cards start every 170 pixels. Card 5 starts at 850, inside the limit of 950, and card 6
        // at 1020, beyond it.
        QCOMPARE(built.last(), 5);
        // This puts card 20 at the left edge, at 3400. Card 24 starts at 4080, just inside the
        // right edge at 4100.
        f.rail->setOffset(170 * 20);
        const QList<int> later = f.rail->cells()->builtIndexes();
        QVERIFY(!later.contains(0));
        QVERIFY(later.contains(20) && later.contains(24));
        // The jump must skip the cards between. Building every one from 0 to 24 on the way would
        // make 25.
        QVERIFY(f.built < 20);
    }

    void aRailKeepsItsOffsetInThePageStorage()
    {
        {
            RailFixture f(QStringLiteral("trending"));
            // The inner scope destroys this rail before the storage is read, so the offset has to
            // outlive the widget. 510 is three strides.
            f.rail->setOffset(510);
        }
        QCOMPARE(appPageStorageBucket().read(QStringLiteral("rail:trending")).toInt(), 510);
        RailFixture again(QStringLiteral("trending"));
        QCOMPARE(again.rail->offset(), 510);
    }

    void onlyAMouseFlingSnapsToTheStride()
    {
        const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
        // A device described for this test alone and handed over with the events, so the rail sees
        // a touchpad without one being attached.
        QPointingDevice trackpad(QStringLiteral("trackpad"), 4242, QInputDevice::DeviceType::TouchPad,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 3);
        {
            RailFixture f;
            QWidget *card = f.rail->cells()->cell(1);
            drag(card, &trackpad, 300, 200, 5, 10);
            QCOMPARE(f.rail->lastPointer(), std::optional(QInputDevice::DeviceType::TouchPad));
            // The rail stays exactly where the finger left it. 100 is no multiple of 170, so any
            // snapping would show.
            QCOMPARE(f.rail->offset(), 100);
        }
        RailFixture f;
        QWidget *card = f.rail->cells()->cell(1);
        drag(card, mouse, 300, 200, 5, 10);
        QCOMPARE(f.rail->lastPointer(), std::optional(QInputDevice::DeviceType::Mouse));
        // Dragged 100 toward the end: the fling carries on to a boundary one card or more further.
        QVERIFY(f.rail->offset() >= 170);
        // Read straight after the release, with no wait, so the rail must already rest on a card
        // boundary.
        QCOMPARE(f.rail->offset() % 170, 0);
    }

    void snapTargetsFollowTheFling_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<qreal>("target");
        // At low speed the nearest boundary wins in either direction: 100 is closer to 170 than to
        // 0, and 60 in the next row is closer to 0.
        QTest::newRow("slow: nearest boundary") << 100.0 << 10.0 << 170.0;
        QTest::newRow("slow back: nearest boundary") << 60.0 << -10.0 << 0.0;
        // Position 10 is nearest to 0, yet a speed of 60 forward has to reach the next boundary.
        // Speed alone separates this from the slow rows.
        QTest::newRow("fast forward: at least the next boundary") << 10.0 << 60.0 << 170.0;
        // 1020 is six strides, so a strong fling passes several cards at once.
        QTest::newRow("strong fling travels further") << 10.0 << 2000.0 << 1020.0;
        // Standing exactly on 340, the previous boundary is 170. In the next row 350 has already
        // passed 340, so 340 is itself the previous one.
        QTest::newRow("fast back from a boundary: the previous one") << 340.0 << -60.0 << 170.0;
        QTest::newRow("fast back between boundaries") << 350.0 << -60.0 << 340.0;
        // The end of the range wins over the stride: 4900 is not a multiple of 170, but the rail
        // cannot go further.
        QTest::newRow("clamped at the end") << 4800.0 << 4000.0 << 4900.0;
        QTest::newRow("clamped at the start") << 20.0 << -4000.0 << 0.0;
    }
    void snapTargetsFollowTheFling()
    {
        QFETCH(qreal, position);
        QFETCH(qreal, velocity);
        QFETCH(qreal, target);
        QCOMPARE(RailSnapScrollPhysics{170}.targetFor(position, velocity, 4900), target);
    }

    void aLongGridBuildsOnlyItsVisibleRows()
    {
        QScrollArea page;
        page.resize(1000, 700);
        page.setWidgetResizable(true);
        int built = 0;
        // 200 cards in five columns make 40 rows. The builder gets the width the grid worked out,
        // so a card has no size of its own here.
        auto *grid = new MediaCardGrid(200, MediaShape::poster, [&](int i, qreal width) {
            ++built;
            return new GlassMediaCard(item(QString::number(i), MediaKind::movie), width, {});
        });
        page.setWidget(grid);
        // Focus is put on the page because a card that holds it is kept built, which would upset
        // the last check.
        page.setFocus();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(grid->columns(), 5);
        // Five columns have four gaps of 20 between them; a grid 1000 wide would give cards of
        // 184.
        QCOMPARE(grid->cardWidth(), (grid->width() - 4 * 20) / 5.0);
        // The grid takes the height of its full list although few cells exist, so the scroll bar
        // covers the whole range from the start.
        QVERIFY(grid->height() > 39 * grid->rowHeight());
        // At most six rows of five after the first showing. The message prints the actual count
        // when this fails.
        QVERIFY2(built <= 30, qPrintable(QString::number(built)));
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QVERIFY(grid->cells()->builtIndexes().contains(199));
        QVERIFY(!grid->cells()->builtIndexes().contains(0));
    }

    // A full-screen layer over the page (the player) or a hidden shell must not make the
    // list drop its cells: nothing would build them again once the page shows.
    void cellsStayUnderALayerAndWhileTheirPageIsHidden()
    {
        QWidget window;
        window.resize(1000, 700);
        // Holds the scrolling page, so that the page can be hidden through its parent later
        // without being hidden itself.
        auto *behind = new QWidget(&window);
        behind->setGeometry(window.rect());
        auto *page = new QScrollArea(behind);
        page->setGeometry(window.rect());
        page->setWidgetResizable(true);
        auto *grid = new MediaCardGrid(40, MediaShape::poster, [&](int i, qreal width) {
            return new GlassMediaCard(item(QString::number(i), MediaKind::movie), width, {});
        });
        page->setWidget(grid);
        auto *layer = new QWidget(&window);
        // Opaque and as large as the window, so nothing of the page remains uncovered once this is
        // raised. Cells chosen by what can be seen would then be dropped.
        layer->setAttribute(Qt::WA_OpaquePaintEvent);
        layer->setAutoFillBackground(true);
        layer->setGeometry(window.rect());
        // Hidden at first, so the starting list is built under ordinary conditions.
        layer->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<int> built = grid->cells()->builtIndexes();
        QVERIFY(built.contains(0));

        layer->show();
        layer->raise();
        // Forces the cells to be worked out again while covered, the moment at which they could be
        // lost.
        grid->cells()->refresh();
        QCOMPARE(grid->cells()->builtIndexes(), built);

        behind->hide();
        // The same while hidden. No refresh follows the showing, so cells dropped here would still
        // be missing in the comparison below.
        grid->cells()->refresh();
        behind->show();
        layer->hide();
        QCOMPARE(grid->cells()->builtIndexes(), built);
        QVERIFY(grid->cells()->cell(0)->isVisible());
    }

private:
    // Held by pointer so that init can make a fresh pair for each test. Declared before the cache,
    // the directory is also destroyed after it.
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<ArtworkImageCache> m_cache;
};

QTEST_MAIN(KitMediaTest)
#include "tst_kit_media.moc"
