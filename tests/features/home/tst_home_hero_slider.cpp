/*
 * Checks the hero slider at two levels: the pure geometry in HeroCarousel (card rectangles,
 * visible pages, hit tests, page-to-slide mapping) and the real widget driven by keys, clicks and
 * resizes. The geometry tests pass literal numbers and need no window. The widget tests go through
 * SliderFixture, which shows a slider in a window and collects the titles it opens; a test acts on
 * the slider, then compares its page, its current slide and that list. Each test builds its own
 * fixture, so no slider state carries over between rows. The resume card is tested apart from
 * this, once per language.
 */
#include "CatalogueFixtures.h"
#include "RenderedContrast.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/models/HistoryEntry.h"
#include "core/widgets/media/RecentCardWithHistory.h"
#include "features/home/widgets/HeroCarouselGeometry.h"
#include "features/home/widgets/HomeHeroSlider.h"
#include "platform/glass/controls/GlassPageDots.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The title carries the index, so a recorded title such as "Slide 2" tells a test exactly which
// slide was opened.
QList<SliderItem> heroTestSlides(int count)
{
    QList<SliderItem> slides;
    for (int i = 0; i < count; ++i)
        slides << SliderItem(QStringLiteral("FEATURED"), QStringLiteral("Slide %1").arg(i), QString(), i,
                             QStringLiteral("id%1").arg(i));
    return slides;
}

// A slider of n slides in a window of the given size, recording what it opened.
struct SliderFixture {
    // Declared before the window because members are built in order: the English strings must be
    // in force when the slider is created, as one test compares its accessible name with English
    // text.
    ScopedLanguage language{QStringLiteral("en")};
    QWidget window;
    HomeHeroSlider *slider;
    QStringList opened;

    // The order matters. The direction is set before the slider exists, so the child inherits it,
    // and the focus is asked for last, once the window is active and exposed, because a widget in
    // an inactive window does not get keyboard focus.
    SliderFixture(int count, QSize size, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        DpadTraversalPolicy::install(&window);
        window.resize(size);
        // The window is the parent and deletes the slider, so the fixture holds a plain pointer.
        // The callback writes into this fixture, which therefore has to stay where it was built.
        slider = new HomeHeroSlider(heroTestSlides(count), [this](const SliderItem &s) { opened << s.title(); }, 24,
                                    &window);
        slider->resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        slider->setFocus(Qt::OtherFocusReason);
    }
    // A point in the slider at the centre of the card of index i.
    QPoint cardCentre(int index) const
    {
        // cardRect answers in the pager's own coordinates, so the pager's corner is added to get a
        // point that mouse events on the slider understand. The index must be less than two steps
        // from the current page: further out there is no rectangle, and the result is dereferenced
        // unchecked.
        const auto rect = HeroCarousel::cardRect(index, slider->page(), slider->peekMetrics(),
                                                 slider->layoutDirection() == Qt::RightToLeft);
        return rect->center().toPoint() + slider->pagerRect().topLeft().toPoint();
    }
};

}

class HomeHeroSliderTest : public QObject {
    Q_OBJECT
private slots:
    // A null rectangle in the last column means that no card is expected, and a negative index
    // sends the row to the scale checks instead of the rectangle comparison.
    void peekCardsShrinkAndMoveWithTheirDistance_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QRectF>("rect");
        // A 1280 × 600 box: card 614.4 × 345.6, step 344.064.
        const qreal w = 614.4, h = 345.6, s = 0.56 * 614.4;
        QTest::newRow("centre") << 0.0 << 0 << false << QRectF(640 - w / 2, 0, w, h);
        // A neighbour shrinks about its own centre, hence half of 0.82 on either side. Its centre
        // is at 640 + 344.064 = 984.064, its left edge at 984.064 − 251.904 = 732.16 and its top
        // at 172.8 − 141.696 = 31.104.
        QTest::newRow("next, 0.82") << 0.0 << 1 << false
                                    << QRectF(640 + s - w * 0.41, h / 2 - h * 0.41, w * 0.82, h * 0.82);
        QTest::newRow("next, mirrored") << 0.0 << 1 << true
                                        << QRectF(640 - s - w * 0.41, h / 2 - h * 0.41, w * 0.82, h * 0.82);
        QTest::newRow("one and a half away, 0.78") << 0.0 << -1 << false << QRectF();
        // Half a step away the scale is midway between 1 and 0.82, which is 0.91, and half of that
        // is the 0.455 used here. The card's centre has moved only 172.032 from the middle.
        QTest::newRow("halfway between") << 0.5 << 1 << false
                                         << QRectF(640 + s / 2 - w * 0.455, h / 2 - h * 0.455, w * 0.91, h * 0.91);
        QTest::newRow("two away is gone") << 0.0 << 2 << false << QRectF();
    }
    void peekCardsShrinkAndMoveWithTheirDistance()
    {
        QFETCH(qreal, position);
        QFETCH(int, index);
        QFETCH(bool, rightToLeft);
        QFETCH(QRectF, rect);
        const HeroPeekMetrics metrics = HeroCarousel::peekMetrics(1280, 600);
        QVERIFY(qFuzzyCompare(metrics.cardWidth, 614.4));
        // The row with index -1 ends here; its position and rectangle are not used.
        if (index < 0) {
            // Between one and two steps away the scale keeps falling to 0.74.
            QVERIFY(qFuzzyCompare(HeroCarousel::scaleAt(1.5), 0.78));
            // The fall stops at two steps: going on at the same rate would give 0.70 at 2.5.
            QVERIFY(qFuzzyCompare(HeroCarousel::scaleAt(2.5), 0.74));
            return;
        }
        const auto got = HeroCarousel::cardRect(index, position, metrics, rightToLeft);
        // Presence is compared first, so a card that is wrongly missing or wrongly there fails
        // here and the lines below can read the rectangle.
        QCOMPARE(got.has_value(), !rect.isNull());
        if (!got)
            return;
        QVERIFY2(qAbs(got->x() - rect.x()) < 1e-6 && qAbs(got->y() - rect.y()) < 1e-6
                     && qAbs(got->width() - rect.width()) < 1e-6 && qAbs(got->height() - rect.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got->x()).arg(got->y()).arg(got->width()).arg(got->height())));
    }

    // The expected lists are in order of distance, and on a tie the lower page comes first: at
    // 30000.0 both neighbours are one step away and 29999 precedes 30001. Cards two or more steps
    // away are left out.
    void visibleIndicesAndHitsGoNearestFirst_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("loops");
        QTest::addColumn<QList<int>>("visible");
        QTest::newRow("one slide") << 0.0 << 1 << false << QList<int>{0};
        // Without looping, pages stop at the ends: there is no page -1, and page 2 is two steps
        // away.
        QTest::newRow("three, no loop, at 0") << 0.0 << 3 << false << QList<int>{0, 1};
        QTest::newRow("three looping at the base") << 30000.0 << 3 << true << QList<int>{30000, 29999, 30001};
        // The distances are 0.4, 0.6, 1.4 and 1.6, so four cards show while the pager is between
        // pages instead of three at rest.
        QTest::newRow("between pages") << 30000.4 << 3 << true << QList<int>{30000, 30001, 29999, 30002};
    }
    void visibleIndicesAndHitsGoNearestFirst()
    {
        QFETCH(qreal, position);
        QFETCH(int, count);
        QFETCH(bool, loops);
        QFETCH(QList<int>, visible);
        QCOMPARE(HeroCarousel::visibleIndices(position, count, loops), visible);
        // Where the centre card overlaps its neighbours, the centre card wins.
        const HeroPeekMetrics metrics = HeroCarousel::peekMetrics(1280, 600);
        const auto centre = HeroCarousel::cardRect(visible.first(), position, metrics, false);
        QCOMPARE(HeroCarousel::hitTest(centre->center(), position, count, loops, metrics, false), visible.first());
        // The corner belongs to no card. With the pager at rest, the left neighbour starts about
        // 44 from the left and 31 from the top, so a tap at (1, 1) must find nothing.
        QCOMPARE(HeroCarousel::hitTest(QPointF(1, 1), position, count, loops, metrics, false), std::nullopt);
    }

    // When looping, pages run on without end and each run of count pages is one turn. The last
    // column is the page that shows slide 0 within the same turn as the given page.
    void pagesMapToSlidesInTheSameLoopTurn_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("loops");
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("pageForSlide0");
        QTest::newRow("loop base") << 30000 << 3 << true << 0 << 30000;
        // 30005 leaves 2 when divided by 3, so it shows slide 2, and its turn began at 30005 − 2 =
        // 30003.
        QTest::newRow("past the last slide wraps") << 30005 << 3 << true << 2 << 30003;
        // The remainder has to be taken as non-negative: C++ gives -1 % 3 as -1, yet page -1 shows
        // slide 2, in the turn that runs from -3 to -1.
        QTest::newRow("negative page") << -1 << 3 << true << 2 << -3;
        QTest::newRow("no loop") << 2 << 3 << false << 2 << 0;
    }
    void pagesMapToSlidesInTheSameLoopTurn()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(bool, loops);
        QFETCH(int, slide);
        QFETCH(int, pageForSlide0);
        QCOMPARE(HeroCarousel::slideOfPage(page, count, loops), slide);
        QCOMPARE(HeroCarousel::pageForSlide(page, slide, 0, loops), pageForSlide0);
    }

    // The smaller of two limits sets the width. For 620 × 200 the width alone would allow 0.48 ×
    // 620 = 297.6, but the height leaves (200 − 64) × 16 / 9, about 241.8. At a height of 40
    // nothing remains after the 64, and the width stops at zero instead of going negative.
    void aShortWindowLimitsTheCardWidth()
    {
        const HeroPeekMetrics metrics = HeroCarousel::peekMetrics(620, 200);
        QVERIFY(qFuzzyCompare(metrics.cardWidth, (200 - 64) * 16.0 / 9.0));
        QVERIFY(qFuzzyCompare(metrics.step, 0.56 * metrics.cardWidth));
        QCOMPARE(HeroCarousel::peekMetrics(620, 40).cardWidth, 0.0);
    }

    // Three steps forward from slide 0 of three reach the last slide with one press to spare. That
    // spare press must change nothing and stay unconsumed, even in the peek layout where taps do
    // go round the loop. Right to left, the Left key is the one that goes forward.
    void arrowsStepInReadingOrderWithoutWrapping_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("slides");  // after each key
        QTest::addColumn<QList<bool>>("consumed");
        const QList<int> rights{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left};
        QTest::newRow("phone, left to right") << Qt::LeftToRight << 400 << rights << QList<int>{1, 2, 2, 1}
                                              << QList<bool>{true, true, false, true};
        QTest::newRow("peek, left to right") << Qt::LeftToRight << 1000 << rights << QList<int>{1, 2, 2, 1}
                                             << QList<bool>{true, true, false, true};
        QTest::newRow("peek, right to left") << Qt::RightToLeft << 1000
                                             << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}
                                             << QList<int>{1, 2, 2, 1} << QList<bool>{true, true, false, true};
        QTest::newRow("first slide, back") << Qt::LeftToRight << 1000 << QList<int>{Qt::Key_Left} << QList<int>{0}
                                           << QList<bool>{false};
    }
    void arrowsStepInReadingOrderWithoutWrapping()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, width);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, slides);
        QFETCH(QList<bool>, consumed);
        SliderFixture f(3, QSize(width, 420), direction);
        for (int i = 0; i < keys.size(); ++i) {
            // The event is built by hand rather than with keyClick because its accepted flag is
            // read after delivery. An unaccepted press is free to travel on to the parent widgets.
            QKeyEvent press(QEvent::KeyPress, keys.at(i), Qt::NoModifier);
            QApplication::sendEvent(f.slider, &press);
            QCOMPARE(f.slider->current(), slides.at(i));
            QCOMPARE(press.isAccepted(), consumed.at(i));
        }
        // Return opens the slide that the keys ended on, once, and the accessible name has to
        // follow the same slide.
        QTest::keyClick(f.slider, Qt::Key_Return);
        QCOMPARE(f.opened, QStringList{QStringLiteral("Slide %1").arg(slides.last())});
        QCOMPARE(QAccessible::queryAccessibleInterface(f.slider)->text(QAccessible::Name),
                 QStringLiteral("Featured: Slide %1").arg(slides.last()));
    }

    // Clicks on the area around the dots go forward and, unlike the arrow keys, wrap from the last
    // slide to the first: 1, 2, then 0.
    void theDotsPadAdvancesAndWraps()
    {
        SliderFixture f(3, QSize(400, 300));
        QVERIFY(!f.slider->isPeek());
        GlassPageDots *dots = f.slider->dots();
        QVERIFY(dots->isVisible());
        // The dots take no focus, so clicking them leaves the arrow keys with the slider.
        QCOMPARE(dots->focusPolicy(), Qt::NoFocus);
        QWidget *pad = dots->parentWidget();
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            // The click goes to the parent of the dots, two pixels inside its right edge, not to a
            // dot.
            QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(pad->width() - 2, pad->height() / 2));
            seen << f.slider->current();
            QCOMPARE(dots->current(), f.slider->current());
        }
        QCOMPARE(seen, (QList<int>{1, 2, 0}));
        // A dot moves straight to its slide; the tap does not open anything.
        QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotBox(2).center().toPoint());
        QCOMPARE(f.slider->current(), 2);
        QVERIFY(f.opened.isEmpty());
    }

    void peekTapsOpenTheCentreAndMoveToANeighbour()
    {
        SliderFixture f(3, QSize(1000, 420));
        QVERIFY(f.slider->isPeek());
        QVERIFY(f.slider->loops());
        QCOMPARE(f.slider->page(), HeroCarousel::loopBase(3));
        // Kept before the tap, because page() changes with it. The neighbour's centre can be
        // tapped: it is 0.56 of a card width from the middle, while the centre card covers only
        // 0.5.
        const int base = f.slider->page();
        // The card before the first is the last slide: the loop goes on.
        QTest::mouseClick(f.slider, Qt::LeftButton, {}, f.cardCentre(base - 1));
        QCOMPARE(f.slider->page(), base - 1);
        QCOMPARE(f.slider->current(), 2);
        QVERIFY(f.opened.isEmpty());
        QTest::mouseClick(f.slider, Qt::LeftButton, {}, f.cardCentre(f.slider->page()));
        QCOMPARE(f.opened, QStringList{"Slide 2"});
    }

    // A single slide still uses the peek layout when there is room, but with nothing to loop to
    // its page is 0 rather than the loop base, and it has no neighbours to show.
    void oneSlideNeitherLoopsNorShowsDots()
    {
        SliderFixture f(1, QSize(1000, 420));
        QVERIFY(f.slider->isPeek());
        QVERIFY(!f.slider->loops());
        QCOMPARE(f.slider->page(), 0);
        QVERIFY(!f.slider->dots()->isVisible());
        const auto card = HeroCarousel::cardRect(0, 0, f.slider->peekMetrics(), false);
        QVERIFY(qAbs(card->center().x() - 500) < 1e-6);
        QTest::mouseClick(f.slider, Qt::LeftButton, {}, f.cardCentre(0));
        QCOMPARE(f.opened, QStringList{"Slide 0"});
    }

    // The centre card's title stands out from its shade in either theme; a side card, dimmed
    // and partly under the centre one, shows its picture with no title to half read.
    void onlyTheCentreCardCarriesATitle_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("light") << false << Qt::LeftToRight;
        QTest::newRow("dark") << true << Qt::LeftToRight;
        QTest::newRow("light, right to left") << false << Qt::RightToLeft;
        QTest::newRow("dark, right to left") << true << Qt::RightToLeft;
    }
    void onlyTheCentreCardCarriesATitle()
    {
        QFETCH(bool, dark);
        QFETCH(Qt::LayoutDirection, direction);
        SliderFixture f(3, QSize(1280, 600), direction);
        // The theme is provided to the window after the slider was built and shown, so the slider
        // has to pick up the change before it is painted below.
        GlassTheme::provide(&f.window, GlassTheme::simple(dark ? GlassBrightness::dark : GlassBrightness::light));
        // Focus is removed so that the picture shows the cards in their unfocused state.
        f.slider->clearFocus();
        const QImage picture = f.slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPointF origin = f.slider->pagerRect().topLeft();
        // The step counts pages, not screen positions: right to left, step 1 is the card on the
        // left. The result is moved into slider coordinates, which are those of the picture.
        const auto cardAt = [&](int step) {
            return HeroCarousel::cardRect(f.slider->page() + step, f.slider->page(), f.slider->peekMetrics(),
                                          direction == Qt::RightToLeft)
                ->translated(origin);
        };
        // The middle of the title's line at the foot of a card, where its letters are thickest
        // and its shade least graded.
        const auto titleBand = [](const QRectF &card) {
            // All measures scale with the card height, so the same band fits the smaller side
            // cards. For a card 345.6 high the inset is about 24, and the band is about 17 high,
            // from 15% to 10% of the height above the foot.
            const qreal inset = 0.07 * card.height();
            return QRectF(card.left() + inset, card.bottom() - inset - 0.08 * card.height(), card.width() - 2 * inset,
                          0.05 * card.height())
                .toAlignedRect();
        };
        const QRectF centre = cardAt(0);
        const InkMeasure title = measureInk(picture, QRegion(titleBand(centre)));
        // An even background is checked first, as the contrast ratio below is measured against a
        // single background value.
        QVERIFY2(!title.textured, qPrintable(QString::number(qGray(title.background))));
        QVERIFY2(title.ratio >= 3.0, qPrintable(QString::number(title.ratio)));
        // Both neighbours exist although the slider is at its first slide, because three slides
        // loop in this layout.
        for (int step : {-1, 1}) {
            // Clear of the centre card and of its shadow.
            const QRegion shown = QRegion(titleBand(cardAt(step))) - QRegion(centre.adjusted(-32, -32, 32, 32).toAlignedRect());
            const InkMeasure side = measureInk(picture, shown);
            QVERIFY2(side.ratio < 1.5, qPrintable(QStringLiteral("%1: %2").arg(step).arg(side.ratio)));
        }
    }

    // The page number changes meaning with the layout: it is the slide itself in the narrow one
    // and loopBase(3) + slide in the wide one. A resize must convert it, here 2 to base + 2 and
    // back, or the viewer would land on another slide.
    void switchingLayoutKeepsTheSlide()
    {
        SliderFixture f(3, QSize(400, 300));
        f.slider->moveToSlide(2);
        QCOMPARE(f.slider->page(), 2);
        f.slider->resize(1000, 420);
        QCOMPARE(f.slider->current(), 2);
        QCOMPARE(f.slider->page(), HeroCarousel::loopBase(3) + 2);
        f.slider->resize(400, 300);
        QCOMPARE(f.slider->page(), 2);
    }

    void aResumeCardReadsItsItemAndResumesOnSelect_data() { addLanguageRows(); }
    void aResumeCardReadsItsItemAndResumesOnSelect()
    {
        QFETCH(QString, language);
        // Set before the card is built, so that its label is made in the row's language.
        ScopedLanguage scoped(language);
        const MediaItem episode = fullItem(QStringLiteral("ep1"), MediaKind::series);
        int resumed = 0;
        QWidget window;
        window.setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        auto *card = new RecentCardWithHistory(HistoryEntry(episode, 0.4), 240, [&] { ++resumed; }, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only the start of the label is compared, up to the comma after the title; what follows
        // may vary.
        const QString expected = language == QLatin1String("fa") ? QStringLiteral("ادامه ") + episode.title() + QStringLiteral("، ")
                                                                  : QStringLiteral("Resume ") + episode.title() + QStringLiteral(", ");
        QVERIFY2(card->semanticsLabel().startsWith(expected), qPrintable(card->semanticsLabel()));
        QCOMPARE(card->width(), 240);
        card->setFocus();
        // The key and the click must each resume exactly once, which gives the 2 below.
        QTest::keyClick(card, Qt::Key_Return);
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(resumed, 2);
        QVERIFY(zel::test::writeScreenshot(window.grab(), QStringLiteral("home-resume-card-%1.png").arg(language)));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found and the program to link.
QTEST_MAIN(HomeHeroSliderTest)
#include "tst_home_hero_slider.moc"
