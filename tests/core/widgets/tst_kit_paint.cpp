/*
 * Checks that painting from kept pictures and text layouts gives what painting directly gives, up
 * to rounding, and that widgets repaint no more than a change calls for. The comparisons draw into
 * a QImage directly, draw the same through the keeping path, usually more than once so that making
 * and reuse are both covered, and compare pixels. The repaint tests attach counters after the
 * first paint and read what is counted later. Cards take artwork from an application-wide cache,
 * installed and filled before each row and removed after it. Kept faces are shared too, so tests
 * that count or time them clear them first.
 */
#include "core/l10n/ActiveLanguage.h"
#include "core/theme/AppFonts.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/media/VirtualCells.h"
#include "ImageBytes.h"
#include "LoopbackServer.h"
#include "PaintCounter.h"
#include "platform/glass/painting/GlassFaces.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/controls/GlassScrollBarStyle.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTextLine.h"
#include "platform/glass/painting/GlassTheme.h"
#include "ScopedLanguage.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace zel;
using namespace zel::test;

namespace {

// Logical width shared by the cards, the rail's cells and the primed artwork. Decode size and
// artwork URL are both derived from it, so a card built at another width could ask the cache for a
// picture that was never put there.
constexpr qreal cardWidth = 150;

// The title serves as the id as well, so giving a card a new title also gives it a new identity.
// All other fields are constant, which lets two items built from the same arguments paint the same
// picture.
MediaItem cardItem(const QString &title, bool withArtwork)
{
    // The artwork address stays unset unless asked for, and an item without one is what puts a
    // card on its placeholder.
    MediaItem::Fields fields;
    fields.id = title;
    fields.title = title;
    fields.subtitle = QStringLiteral("Season 2");
    fields.kind = MediaKind::movie;
    fields.artSeed = 3;
    fields.views = 1530;
    fields.releasedAt = QDateTime(QDate(2024, 3, 20), QTime(12, 0));
    if (withArtwork)
        fields.artworkUrl = QStringLiteral("https://img.example/media-file/card?w=1280");
    return MediaItem(fields);
}

// Artwork for the card as if it had been downloaded, at both pixel ratios.
void primeArtwork(ArtworkImageCache &cache)
{
    // Size and address have to be worked out for the same width and ratio the card will use, since
    // the cache is filled under both. The address comes from a card item with an empty title,
    // because the title plays no part in it.
    const QSizeF logical(cardWidth, GlassMediaCard::artworkHeightFor(MediaShape::poster, cardWidth));
    for (qreal ratio : {1.0, 2.0}) {
        const QSize pixels = *artworkDecodeSize(logical, ratio);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 120, 200));
        QPainter painter(&image);
        painter.setBrush(QColor(240, 200, 60));
        // The ellipse fills only the upper left quarter of the picture, so artwork drawn mirrored,
        // shifted or at the wrong scale would differ from the expected pixels, where a plain fill
        // would hide it.
        painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(pixels) / 2));
        // Painting must be over before the image is handed to the cache, as the painter would
        // otherwise still be active on it.
        painter.end();
        cache.remember(artworkUrlForSize(*cardItem({}, true).artworkUrl(), cardWidth, ratio), pixels, image);
    }
}

QImage shot(QWidget &widget, qreal ratio)
{
    // The image is sized in device pixels: a 340 by 420 window at ratio 2 needs 680 by 840.
    // Setting the ratio on the image then lets the widget render in its own logical coordinates.
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so without this fill, areas the widget leaves
    // unpainted could differ from one shot to the next.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Two cards, one with artwork and one on its placeholder, in a themed window.
struct CardStage {
    QWidget window;
    // The window owns the cards once the layout has taken them; this list only points at them, the
    // one with artwork first.
    QList<GlassMediaCard *> cards;

    CardStage(const QString &title, GlassBrightness brightness, qreal textScale)
    {
        // Theme and text scale are set on the window before any card is made, so the cards are
        // built under the conditions being tested and need no later change to reach them.
        GlassTheme::provide(&window, GlassTheme::simple(brightness));
        TextScale::provide(&window, textScale);
        window.resize(340, 420);
        auto *row = new QHBoxLayout(&window);
        for (bool artwork : {true, false}) {
            cards << new GlassMediaCard(cardItem(title, artwork), cardWidth, {.onTap = [] {}, .onPlay = [] {}});
            row->addWidget(cards.last(), 0, Qt::AlignTop);
        }
        // Focus is given to the window itself so that it does not land on a card, whose focused
        // look would then enter the picture.
        window.setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// The largest difference of any channel between two pictures of the same size.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are read as 32-bit pixels, so both images must use such a format, and the bounds
        // come from the first image only, so the second must be no smaller. With premultiplied
        // images the stored, premultiplied channels are compared. A result of 0 means equal
        // pixels.
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return largest;
}

}

// Qt Test runs init and cleanup around every test function and every data row, so each row starts
// with a newly primed artwork cache. Fonts are registered once for the whole run.
class KitPaintTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(registerAppFonts()); }

    void init()
    {
        // The directory must exist before the cache is given its path, and a new one for each row
        // keeps files of an earlier row out of reach.
        m_cacheDir = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<ArtworkImageCache>(m_cacheDir->path());
        setAppArtworkCache(m_cache.get());
        primeArtwork(*m_cache);
    }
    void cleanup()
    {
        // The application-wide pointer is cleared before the cache is destroyed, or it would be
        // left dangling. The directory stays until the next init replaces it, by which time no
        // cache uses it.
        setAppArtworkCache(nullptr);
        m_cache.reset();
    }

    void aKeptLineDrawsWhatADirectLineDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        // QFETCH needs the exact type of the column, so the alignment and the fit travel as plain
        // integers and are cast back where they are used.
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("fit");
        QTest::addColumn<qreal>("ratio");
        const int leading = Qt::AlignLeading | Qt::AlignVCenter;
        const int centre = Qt::AlignHCenter | Qt::AlignVCenter;
        const QString persian = QStringLiteral("راه طولانی خانه ۱۲");
        const QString longTitle = QStringLiteral("A title far too long to fit in the box it is given");
        const int elide = int(GlassText::Fit::elide);
        const int shrink = int(GlassText::Fit::scaleDown);
        QTest::newRow("latin") << QStringLiteral("Season 2") << leading << Qt::LeftToRight << elide << 1.0;
        QTest::newRow("latin centred") << QStringLiteral("Season 2") << centre << Qt::LeftToRight << elide << 1.0;
        QTest::newRow("persian") << persian << leading << Qt::RightToLeft << elide << 1.0;
        QTest::newRow("persian centred, ratio 2") << persian << centre << Qt::RightToLeft << elide << 2.0;
        QTest::newRow("elided") << longTitle << leading << Qt::LeftToRight << elide << 1.0;
        QTest::newRow("elided right-to-left") << longTitle << leading << Qt::RightToLeft << elide << 2.0;
        QTest::newRow("scaled down") << longTitle << centre << Qt::LeftToRight << shrink << 1.0;
        // Each half of this line sits between a first strong isolate (U+2068) and a pop
        // directional isolate (U+2069), so the Latin K and the Persian words settle their
        // direction separately within a right-to-left line.
        QTest::newRow("mixed meta") << QStringLiteral("\u2068۱K\u2069 · \u2068۱ فروردین ۱۴۰۳\u2069") << leading
                                    << Qt::RightToLeft << elide << 1.0;
    }
    void aKeptLineDrawsWhatADirectLineDraws()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, fit);
        QFETCH(qreal, ratio);
        QFont font = QApplication::font();
        if (direction == Qt::RightToLeft)
            font.setFamilies({QStringLiteral("Vazirmatn")});
        // A pixel size, unlike a point size, does not depend on the screen's resolution, so the
        // text meets the box in the same way on every machine.
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        // The box ends at 153 by 21 on a canvas of 160 by 24, which leaves a margin on every side
        // where text spilling out of the box would show up in the comparison.
        const QRectF box(3, 2, 150, 19);
        const auto canvas = [&] {
            QImage image(QSize(160, 24) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage direct = canvas();
        {
            QPainter painter(&direct);
            GlassText::drawLine(painter, box, text, font, Qt::white, Qt::Alignment(alignment), direction,
                                GlassText::Fit(fit));
        }
        // One line object serves both paints: the first has to lay the text out, the second may
        // only reuse that layout. Created inside the loop, it would never be asked to reuse
        // anything.
        GlassTextLine line;
        for (int paint = 0; paint < 2; ++paint) {
            QImage kept = canvas();
            QPainter painter(&kept);
            line.draw(painter, box, text, font, Qt::white, Qt::Alignment(alignment), direction, GlassText::Fit(fit));
            painter.end();
            QCOMPARE(kept, direct);
        }
        // Two equal pictures alone would not prove reuse, since laying out twice gives them too;
        // the count shows that the second paint did no layout of its own.
        QCOMPARE(line.layouts(), 1);
    }

    // Kept faces are cut into bands (opaque rows copied, the rest blended): whatever the
    // shape, its position within a pixel and the pixel ratio, the copy is the picture a
    // direct paint makes, on a cleared canvas and over one already painted (a band out of
    // place by one row would shift the inner square's edge).
    void aKeptFaceDrawsWhatADirectPaintDraws_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<qreal>("ratio");
        const QColor opaque(40, 120, 200);
        const QColor glass(255, 255, 255, 40);
        // Ratio 1.5 puts logical positions between device pixels. The off-grid origin (3.5, 2.25)
        // becomes (5.25, 3.375) there and (7, 4.5) at ratio 2, while (4, 6) falls on whole pixels
        // at all three ratios.
        for (qreal ratio : {1.0, 2.0, 1.5}) {
            QTest::addRow("rounded, ratio %g", ratio) << QStringLiteral("rounded") << opaque << QPointF(4, 6) << ratio;
            QTest::addRow("rounded off the pixel grid, ratio %g", ratio)
                << QStringLiteral("rounded") << opaque << QPointF(3.5, 2.25) << ratio;
            QTest::addRow("square, ratio %g", ratio) << QStringLiteral("square") << opaque << QPointF(0, 0) << ratio;
            QTest::addRow("oval, ratio %g", ratio) << QStringLiteral("oval") << opaque << QPointF(4, 6) << ratio;
            QTest::addRow("translucent, ratio %g", ratio) << QStringLiteral("rounded") << glass << QPointF(4, 6) << ratio;
        }
    }
    void aKeptFaceDrawsWhatADirectPaintDraws()
    {
        QFETCH(QString, shape);
        QFETCH(QColor, fill);
        QFETCH(QPointF, at);
        QFETCH(qreal, ratio);
        const QRectF box(at, QSizeF(120, 90));
        // The same painting is used directly and handed to the face store, so any difference comes
        // from keeping and copying. It draws relative to the rectangle it is given and must not
        // assume the place on the canvas.
        const auto paint = [&](QPainter &painter, const QRectF &into) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            if (shape == QLatin1String("oval"))
                path.addEllipse(into);
            else
                path.addRoundedRect(into, shape == QLatin1String("square") ? 0 : 12, shape == QLatin1String("square") ? 0 : 12);
            painter.fillPath(path, fill);
            // This square starts at the centre instead of being centred on it, which makes the
            // face asymmetric and gives it an edge inside the rows that are cut into bands.
            painter.fillRect(QRectF(into.center(), QSizeF(20, 20)), QColor(240, 200, 60, 160));
        };
        for (const QColor &under : {QColor(Qt::transparent), QColor(200, 30, 90)}) {
            const auto canvas = [&] {
                QImage image(QSize(130, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(under);
                return image;
            };
            QImage direct = canvas();
            {
                QPainter painter(&direct);
                paint(painter, box);
            }
            // Without clearing, the second background would begin with the face kept from the
            // first one, and its first draw would no longer be a direct paint.
            GlassFaces::clear();
            // Painted directly, then the face made and copied, then the kept face copied.
            for (int draw = 0; draw < 3; ++draw) {
                QImage kept = canvas();
                QPainter painter(&kept);
                // The shape enters the key by the length of its name, which is enough here: oval
                // gives 4, square 6 and rounded 7. The fill's rgba includes alpha, so the opaque
                // and the translucent rounded faces have different keys.
                GlassFaces::draw(painter, box, GlassFaces::Key("test-face") << shape.size() << fill.rgba(), paint);
                painter.end();
                // Over a painted canvas, a see-through face blended in two steps rounds
                // a channel by one here and there where a direct paint blends in one.
                if (under.alpha() == 0)
                    QCOMPARE(kept, direct);
                else
                    QVERIFY(largestChannelDifference(kept, direct) <= 1);
            }
        }
    }

    // A box drawn at a new size or place each time (a seek bar's filled part as the
    // position moves) is painted directly and never kept; one drawn again is.
    void onlyABoxDrawnAgainIsKept()
    {
        GlassFaces::clear();
        QImage canvas(QSize(400, 20), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        const auto paint = [](QPainter &into, const QRectF &box) { into.fillRect(box, QColor(40, 120, 200)); };
        const QByteArray key = GlassFaces::Key("test-fill");
        // The key stays the same while the width grows from 0.37 to 370, so no box comes twice and
        // nothing may be kept, although the key alone has been seen many times.
        for (int step = 1; step <= 1000; ++step)
            GlassFaces::draw(painter, QRectF(0, 4, step * 0.37, 12), key, paint);
        QCOMPARE(GlassFaces::keptCount(), 0);
        // This repeats the last box of the loop, 1000 steps of 0.37 being 370, and so is the first
        // draw that finds its box seen before.
        GlassFaces::draw(painter, QRectF(0, 4, 370, 12), key, paint);
        QCOMPARE(GlassFaces::keptCount(), 1);
    }

    // A seek bar repainted again and again as playback moves it keeps its groove's face
    // and nothing for the fill and thumb that move with the value.
    void aMovingSliderKeepsNoMoreFaces()
    {
        GlassFaces::clear();
        GlassSlider slider;
        slider.resize(300, slider.sizeHint().height());
        // Two grabs at each value, because a face is kept only when its box is drawn again. A
        // single grab would leave the moving parts unkept whether or not the slider avoids keeping
        // them.
        const auto paintTwiceAt = [&](double value) {
            slider.setValue(value);
            slider.grab();
            slider.grab();
        };
        paintTwiceAt(0.5);
        // The count at one value is the baseline. It must be above zero, or the equality at the
        // end would also hold for a slider that keeps nothing.
        const int kept = GlassFaces::keptCount();
        QVERIFY(kept > 0);
        for (int step = 0; step <= 300; ++step)
            paintTwiceAt(step / 300.0);
        QCOMPARE(GlassFaces::keptCount(), kept);
    }

    void aCardRepaintsWithWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"title", "language", "theme", "text scale", "pixel ratio"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void aCardRepaintsWithWhatChanged()
    {
        QFETCH(QString, change);
        ScopedLanguage scoped(QStringLiteral("en"));
        followLanguageSetting(scoped.settings);
        // These locals hold the current conditions. Each branch below updates the one it changes
        // along with the live window, so the fresh stage at the end is built from the same values.
        QString title = QStringLiteral("The Long Road Home");
        GlassBrightness brightness = GlassBrightness::dark;
        qreal textScale = 1.0;
        qreal ratio = 1.0;

        CardStage stage(title, brightness, textScale);
        const QImage before = shot(stage.window, ratio);
        // Two shots without a change must agree; otherwise the later check that the picture
        // changed could pass on noise alone.
        QCOMPARE(shot(stage.window, ratio), before);
        if (change == QLatin1String("title")) {
            title = QStringLiteral("Another Title");
            // Whether artwork is loaded tells the two cards apart, so each gets a new item that
            // still has, or still lacks, its artwork address.
            for (GlassMediaCard *card : std::as_const(stage.cards))
                card->setItem(cardItem(title, card->artwork()->state() == ArtworkImage::State::loaded));
        } else if (change == QLatin1String("language")) {
            scoped.set(QStringLiteral("fa"));
        } else if (change == QLatin1String("theme")) {
            brightness = GlassBrightness::light;
            GlassTheme::provide(&stage.window, GlassTheme::simple(brightness));
        } else if (change == QLatin1String("text scale")) {
            textScale = 1.3;
            TextScale::provide(&stage.window, textScale);
        } else {
            ratio = 2.0;
        }
        // Changes may reach the widgets as posted events, so these are delivered before the second
        // picture is taken.
        QApplication::processEvents();
        const QImage after = shot(stage.window, ratio);
        QVERIFY(after != before);

        // The same cards built afresh under the new conditions, painted from scratch.
        GlassFaces::clear();
        CardStage fresh(title, brightness, textScale);
        QCOMPARE(after, shot(fresh.window, ratio));
        scoped.set(QStringLiteral("en"));
    }

    // One card's artwork is held back by the server until the rail has painted. Counters placed on
    // the built cells in between must then see a repaint on that card and on no other.
    void anArrivingArtworkRepaintsOnlyItsCard()
    {
        LoopbackServer server;
        const QByteArray path = "/media-file/late";
        server.route(path, [](const RecordedRequest &) {
            ScriptedResponse response;
            response.body = pngOf(QSize(64, 96), Qt::red);
            // Long enough for the first paint of the whole rail to be over.
            response.delayMs = 1500;
            return response;
        });
        QWidget window;
        window.resize(800, 400);
        auto *layout = new QVBoxLayout(&window);
        const int lateCard = 2;
        layout->addWidget(new HorizontalMediaRail(
            {.railId = QStringLiteral("arrivals"),
             .height = qCeil(GlassMediaCard::heightFor(MediaShape::poster, cardWidth, 1.0)),
             .itemCount = 12,
             .itemWidth = cardWidth,
             .itemBuilder =
                 [&](int i) {
                     // Every card starts from an item without artwork, so the single address added
                     // below is the only request that can arrive late.
                     MediaItem::Fields fields = cardItem(QStringLiteral("Card %1").arg(i), false).fields();
                     if (i == lateCard)
                         fields.artworkUrl = server.baseUrl().toString() + QString::fromLatin1(path) + QStringLiteral("?w=1280");
                     return new GlassMediaCard(MediaItem(fields), cardWidth, {.onTap = [] {}});
                 }}));
        window.setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        auto *rail = window.findChild<HorizontalMediaRail *>();
        QHash<int, std::shared_ptr<PaintCounter>> counters;
        // Only cells that are built can be counted, and counting starts after the first paint has
        // been processed, so each counter begins at zero with that paint left out.
        for (int index : rail->cells()->builtIndexes())
            counters.insert(index, std::make_shared<PaintCounter>(rail->cells()->cell(index)));
        auto *late = static_cast<GlassMediaCard *>(rail->cells()->cell(lateCard));
        // The image must still be on its way here. Had it arrived already, its repaint would have
        // gone uncounted.
        QCOMPARE(late->artwork()->state(), ArtworkImage::State::loading);

        // This keeps the event loop running until the state changes; its default limit of five
        // seconds leaves room for the delay of 1.5 seconds.
        QTRY_COMPARE(late->artwork()->state(), ArtworkImage::State::loaded);
        QApplication::processEvents();
        QVERIFY(counters.value(lateCard)->count >= 1);
        for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
            if (it.key() != lateCard)
                QVERIFY2(it.value()->count == 0, qPrintable(QStringLiteral("card %1 repainted").arg(it.key())));
        }
    }

    // A page on the opaque glass background scrolls by moving the pixels already on
    // screen: only the strip that comes into view is painted again.
    void aScrolledPageRepaintsOnlyWhatComesIntoView_data()
    {
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::newRow("dark") << GlassBrightness::dark;
        QTest::newRow("light") << GlassBrightness::light;
    }
    void aScrolledPageRepaintsOnlyWhatComesIntoView()
    {
        QFETCH(GlassBrightness, brightness);
        constexpr int step = 40;
        QScrollArea view;
        GlassTheme::provide(&view, GlassTheme::simple(brightness));
        // Without a frame or scroll bars the viewport is the full 400 by 300, which the expected
        // region at the end relies on.
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(400, 300);
        auto *page = new GlassScaffold;
        page->resize(400, 2000);
        // The scroll area takes ownership of the page and turns on its background filling, so that
        // filling can only be switched off after this call.
        view.setWidget(page);
        // As pages do: the scroll area's own background fill is not what shows.
        page->setAutoFillBackground(false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::processEvents();
        PaintCounter counter(page);

        view.verticalScrollBar()->setValue(step);
        QApplication::processEvents();
        QVERIFY(counter.count >= 1);
        // In page coordinates the view showed rows 0 to 299 and now shows 40 to 339, so the newly
        // visible strip starts at row 300 and is 40 high. A full repaint would give a larger
        // region and fail.
        QCOMPARE(counter.painted, QRegion(0, 300, 400, step));
    }

    // Scroll bars drawn from kept pictures look as the base style draws them, wherever
    // the handle stands and at either pixel ratio.
    void aKeptScrollBarDrawsWhatItsBaseStyleDraws_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("value");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        for (qreal ratio : {1.0, 2.0}) {
            // Both ends of the range are covered, and 37 puts the handle close to the start
            // without touching it.
            for (int value : {0, 37, 500, 1000}) {
                QTest::addRow("vertical at %d, ratio %g", value, ratio) << Qt::Vertical << value << ratio << Qt::LeftToRight;
                QTest::addRow("horizontal at %d, ratio %g", value, ratio) << Qt::Horizontal << value << ratio
                                                                          << Qt::RightToLeft;
            }
        }
    }
    void aKeptScrollBarDrawsWhatItsBaseStyleDraws()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, value);
        QFETCH(qreal, ratio);
        QFETCH(Qt::LayoutDirection, direction);
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        // The keeping style wraps a Fusion instance of its own, apart from the one used for the
        // direct picture.
        GlassScrollBarStyle kept(QStyleFactory::create(QStringLiteral("Fusion")));
        QScrollBar bar(orientation);
        bar.setLayoutDirection(direction);
        bar.setRange(0, 1000);
        bar.setPageStep(300);
        bar.setValue(value);
        bar.resize(orientation == Qt::Vertical ? QSize(15, 420) : QSize(420, 15));
        bar.setStyle(base.get());
        const QImage direct = shot(bar, ratio);
        bar.setStyle(&kept);
        // The first shot may have to make the pictures and the second can use them, and both must
        // stay within two steps per channel of the direct drawing.
        for (int paint = 0; paint < 2; ++paint)
            QVERIFY(largestChannelDifference(shot(bar, ratio), direct) <= 2);
        bar.setStyle(base.get());
    }

private:
    // Members are destroyed in reverse order, so the cache, declared second, goes before the
    // directory it was given.
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    std::unique_ptr<ArtworkImageCache> m_cache;
};

QTEST_MAIN(KitPaintTest)
#include "tst_kit_paint.moc"
