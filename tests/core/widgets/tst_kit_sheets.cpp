/*
 * Drives sheets, dialogs and page building blocks as a user would, with clicks and keys, and
 * checks geometry, wording and the value each one answers with. Overlays are opened in a small
 * active window and hand back a task; the test acts on the topmost overlay, then waits for the
 * task, which also lets the closing finish while the window still exists. Loading views run on a
 * fake clock, so a delayed load completes when the test advances time. Language rows set the
 * language before building the widgets whose text they read.
 */
#include "base/AppException.h"
#include "base/Clock.h"
#include "core/network/ApiException.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/FlowLayout.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/sheets/AppDialog.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "core/widgets/states/StateViews.h"
#include "FakeClock.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "ScopedLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The window must be active, not merely visible, because tests send keys to the application's
// focus widget. Its fixed height of 700 is what the sheet's expected bottom edge is computed from.
struct Window {
    QWidget root;
    explicit Window(int width, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        root.setLayoutDirection(direction);
        root.resize(width, 700);
        root.show();
        QApplication::setActiveWindow(&root);
        QVERIFY(QTest::qWaitForWindowActive(&root));
    }
    // Valid only after an overlay has been shown in this window, as the host is looked up and used
    // without a check.
    GlassOverlayEntry *top() const { return GlassOverlayHost::existing(&root)->top(); }
};

QStringList texts(const QWidget *root)
{
    // The search covers all descendants, whether visible or not, so comparing the list for
    // equality also proves that labels of a replaced view are gone from the tree.
    QStringList out;
    for (const GlassLabel *label : root->findChildren<GlassLabel *>())
        out << label->text();
    return out;
}

QList<PickerCheckTile *> tiles(const QWidget *root)
{
    return root->findChildren<PickerCheckTile *>();
}

}

class KitSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void aFlowWrapsInReadingOrder()
    {
        // Row breaks must be the same in both directions; only the horizontal places are mirrored.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QWidget host;
            host.setLayoutDirection(direction);
            auto *flow = new FlowLayout(&host, 10);
            QList<QWidget *> boxes;
            for (int i = 0; i < 5; ++i) {
                auto *box = new QWidget;
                box->setFixedSize(40, 30);
                flow->addWidget(box);
                boxes << box;
            }
            // 40 + 10 + 40 = 90: two fit from 90, three from 140.
            QCOMPARE(flow->heightForWidth(89), 5 * 30 + 4 * 10);
            // The expected height is rows times 30 plus the gaps between them: five boxes at two
            // per row make three rows, 90 + 20 = 110, and at three per row two rows, 60 + 10 = 70.
            QCOMPARE(flow->heightForWidth(90), 3 * 30 + 2 * 10);
            QCOMPARE(flow->heightForWidth(150), 2 * 30 + 10);
            flow->setGeometry(QRect(0, 0, 150, 70));
            const bool rtl = direction == Qt::RightToLeft;
            // From right to left the first box ends at the right edge, 150 - 40 = 110, and the
            // third lies two steps of 50 further left, at 10. The fourth wraps to the first column
            // at y = 30 + 10 = 40.
            QCOMPARE(boxes.at(0)->geometry(), QRect(rtl ? 110 : 0, 0, 40, 30));
            QCOMPARE(boxes.at(2)->geometry(), QRect(rtl ? 10 : 100, 0, 40, 30));
            QCOMPARE(boxes.at(3)->geometry(), QRect(rtl ? 110 : 0, 40, 40, 30));
        }
    }

    void aSheetFloatsFrom600Wide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("599 spans the width") << 599 << 0 << 0.0 << 599 - 40;
        // At 600 the panel is 600 - 2 * 16 = 568 wide and its content stops at 480; one pixel
        // narrower, the panel takes the full width and the content is 40 less, 559.
        QTest::newRow("600 floats with a capped content") << 600 << 16 << 20.0 << 480;
    }
    void aSheetFloatsFrom600Wide()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(qreal, radius);
        QFETCH(int, contentWidth);
        Window w(width);
        auto *content = new QWidget;
        content->setMinimumHeight(100);
        // The content is made beforehand so that the test keeps a pointer for measuring it; the
        // builder just hands it over.
        auto result = AppBottomSheet::show(&w.root, [content] { return content; }, QStringLiteral("Quality"));
        auto *sheet = static_cast<GlassSheet *>(w.top());
        const QRect panel = sheet->panel()->geometry();
        QCOMPARE(panel.left(), margin);
        QCOMPARE(panel.width(), width - 2 * margin);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with a margin
        // of 16 the panel ends at row 683.
        QCOMPARE(panel.bottom(), 700 - margin - 1);
        QCOMPARE(sheet->surface()->shape().radius(), radius);
        QCOMPARE(content->width(), contentWidth);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Closing with Escape answers with an empty QVariant, which tells a dismissed sheet from
        // one that returned a value.
        QCOMPARE(QCoro::waitFor(result), QVariant());
    }

    // A sheet, dialog or menu hides the page below it: what lies under its surface
    // never reads through it, in either theme.
    void anElevatedSurfaceHidesThePageBelow_data()
    {
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::newRow("dark") << GlassBrightness::dark;
        QTest::newRow("light") << GlassBrightness::light;
    }
    void anElevatedSurfaceHidesThePageBelow()
    {
        QFETCH(GlassBrightness, brightness);
        const GlassTheme theme = GlassTheme::simple(brightness);
        QImage page(120, 40, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&page);
        // The page is black on the left and white on the right, the strongest contrast a surface
        // could let through.
        painter.fillRect(0, 0, 60, 40, Qt::black);
        painter.fillRect(60, 0, 60, 40, Qt::white);
        GlassPainter::paintElevated(painter, page.rect(), GlassShape::rectangle(), theme);
        painter.end();
        // The samples are the middles of the two halves, on the same row so that vertical shading
        // affects both alike. They are equal only if nothing of the black and white below remains.
        QCOMPARE(page.pixelColor(30, 20), page.pixelColor(90, 20));
    }

    void escapeClosesOnlyTheTopSheet()
    {
        Window w(800);
        auto lower = AppBottomSheet::show(&w.root, [] { return new QWidget; }, QStringLiteral("Lower"));
        auto upper = SettingsOptionPickerSheet::showIndex(&w.root, QStringLiteral("Upper"), {QStringLiteral("a")}, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Waiting for the upper answer first gives the lower sheet its chance to close wrongly;
        // only then do the next checks show that it is still open.
        QCOMPARE(QCoro::waitFor(upper), std::nullopt);
        QVERIFY(!lower.isReady());
        QCOMPARE(GlassOverlayHost::existing(&w.root)->entries().size(), 1);
        // The remaining sheet is dismissed and awaited so that its task ends before the window is
        // destroyed.
        GlassOverlayHost::dismissTopIn(&w.root);
        QCoro::waitFor(lower);
    }

    void thePickerChecksTheCurrentOptionAndAnswersTheChosenOne()
    {
        Window w(800);
        enum class Quality { sd, hd, fhd };
        QList<Quality> picked;
        // The choice is reported twice, through the callback and as the task's result, and the
        // test checks that both carry the same option.
        auto task = SettingsOptionPickerSheet::show<Quality>(
            &w.root, QStringLiteral("Streaming quality"), {Quality::sd, Quality::hd, Quality::fhd}, Quality::hd,
            [](const Quality &q) { return q == Quality::sd ? QStringLiteral("SD") : q == Quality::hd ? QStringLiteral("HD") : QStringLiteral("FHD"); },
            [&](const Quality &q) { picked << q; });
        const auto rows = tiles(w.top());
        QCOMPARE(rows.size(), 3);
        QVERIFY(!rows.at(0)->isSelected());
        QVERIFY(rows.at(1)->isSelected());
        // Selection is read through the accessibility interface too, since a row could look
        // checked without being announced as such.
        QVERIFY(QAccessible::queryAccessibleInterface(rows.at(1))->state().selected);
        QCOMPARE(QAccessible::queryAccessibleInterface(rows.at(1))->text(QAccessible::Name), QStringLiteral("HD"));
        QVERIFY(texts(w.top()).contains(QStringLiteral("Streaming quality")));
        QTest::mouseClick(rows.at(2), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(task), std::optional<Quality>(Quality::fhd));
        QCOMPARE(picked, QList<Quality>{Quality::fhd});
    }

    void methodChoiceCarriesTheRememberSwitch()
    {
        Window w(800);
        enum class Method { builtIn, vlc };
        auto task = MethodChoiceSheet::show<Method>(
            &w.root, QStringLiteral("Play with"),
            {{Method::builtIn, QStringLiteral("Built-in player"), GlassGlyph::play}, {Method::vlc, QStringLiteral("VLC"), GlassGlyph::movie}},
            QStringLiteral("Remember my choice"));
        auto *remember = w.top()->findChild<GlassSwitch *>(QStringLiteral("method-choice-remember"));
        QVERIFY(remember);
        // The switch has to be flipped before a method is clicked, because that click completes
        // the task and takes the switch's state along in the result.
        QTest::mouseClick(remember, Qt::LeftButton);
        const auto rows = w.top()->findChildren<GlassListTile *>();
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        const auto result = QCoro::waitFor(task);
        QVERIFY(result);
        QCOMPARE(result->value, Method::vlc);
        QVERIFY(result->remember);
    }

    void aDialogCompletesWithItsActionsValue()
    {
        Window w(800);
        auto task = AppDialog::show(&w.root, QStringLiteral("Sign out?"), QStringLiteral("This signs you out on this device only."),
                                    {{.label = QStringLiteral("Cancel"), .value = false},
                                     {.label = QStringLiteral("Sign Out"), .destructive = true, .value = true}});
        auto *dialog = qobject_cast<GlassDialog *>(w.top()->panel());
        QCOMPARE(dialog->width(), 280);
        QTest::mouseClick(dialog->actionButtons().at(0), Qt::LeftButton);
        // The Cancel action's value arrives as a QVariant holding false, which is not the same as
        // the empty one a dismissal gives.
        QCOMPARE(QCoro::waitFor(task), QVariant(false));
    }

    void asyncViewShowsLoadingThenDataOrTheDefaultStates_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("errorTitle");
        QTest::addColumn<QString>("emptyTitle");
        QTest::newRow("en") << "en" << "Something went wrong" << "Nothing here yet";
        QTest::newRow("fa") << "fa" << "مشکلی پیش آمد" << "هنوز چیزی اینجا نیست";
    }
    void asyncViewShowsLoadingThenDataOrTheDefaultStates()
    {
        QFETCH(QString, language);
        QFETCH(QString, errorTitle);
        QFETCH(QString, emptyTitle);
        test::ScopedLanguage scoped(language);
        test::FakeClock clock;
        // The coroutine lambda captures nothing and takes its arguments by value, so they live in
        // the coroutine's own frame and remain valid after it suspends.
        auto load = [](QList<int> items, bool fail) -> QCoro::Task<QList<int>> {
            co_await delay(100ms);
            if (fail)
                throw AppException(QStringLiteral("offline"));
            co_return items;
        };
        int retries = 0;
        // Returning null from the error builder and leaving out an empty builder is deliberate: it
        // makes the view fall back to its default states, whose translated titles are checked
        // here.
        AsyncView::Builders<QList<int>> builders{
            .data = [](const QList<int> &items) { return new GlassLabel(QString::number(items.size()), 14); },
            .loading = [] { return new GlassLabel(QStringLiteral("…"), 14); },
            .isEmpty = [](const QList<int> &items) { return items.isEmpty(); },
            .error = [](std::exception_ptr) -> QWidget * { return nullptr; },
            .retry = [&] { ++retries; },
        };
        AsyncView view;
        view.watch(load({1, 2, 3}, false), builders);
        // The load is suspended in its delay and the fake clock has not moved, so the loading view
        // must be the only one present.
        QCOMPARE(texts(&view), QStringList{QStringLiteral("…")});
        clock.advance(100ms);
        QCOMPARE(texts(&view), QStringList{QStringLiteral("3")});

        // The same view is given each new load, so this also covers replacing data with an error
        // and, below, an error with the empty state.
        view.watch(load({}, true), builders);
        clock.advance(100ms);
        QVERIFY(texts(&view).contains(errorTitle));
        auto *retry = view.findChild<AppRetryButton *>();
        QVERIFY(retry);
        QCOMPARE(retry->width(), 120);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);

        view.watch(load({}, false), builders);
        clock.advance(100ms);
        // The load succeeds here; it is the isEmpty builder that turns the empty list into the
        // empty state instead of a label reading 0.
        QVERIFY(texts(&view).contains(emptyTitle));
    }

    // A failed load says why: the connection, a title the profile may not see (a kids
    // profile opening an adult title by link), or the service.
    void aFailedLoadSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("en restricted") << "en" << 403 << "AGE_RESTRICTED" << "Not available on this profile";
        QTest::newRow("fa restricted") << "fa" << 403 << "AGE_RESTRICTED" << "در این پروفایل در دسترس نیست";
        // Same status as the restricted rows but another code, and the general message: the code
        // decides here, as 403 alone does not mean an age limit.
        QTest::newRow("en other refusal") << "en" << 403 << "FORBIDDEN" << "Couldn't load content. Try again later.";
        QTest::newRow("en server error") << "en" << 500 << "HTTP_500" << "Couldn't load content. Try again later.";
    }
    void aFailedLoadSaysWhy()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        test::ScopedLanguage scoped(language);
        const std::exception_ptr failure = std::make_exception_ptr(ApiException(status, code, std::nullopt, std::nullopt, std::nullopt));
        // The second argument is the wording for connection trouble. An answer from the service,
        // whatever its status in these rows, must not produce it.
        QCOMPARE(loadFailureMessage(failure, QStringLiteral("check the connection")), message);
    }

    void aNewerWatchVoidsAnOlderResult()
    {
        test::FakeClock clock;
        auto load = [](int value, std::chrono::milliseconds after) -> QCoro::Task<int> {
            co_await delay(after);
            co_return value;
        };
        AsyncView::Builders<int> builders{.data = [](const int &v) { return new GlassLabel(QString::number(v), 14); }};
        AsyncView view;
        view.watch(load(1, 200ms), builders);
        view.watch(load(2, 100ms), builders);
        // By 300 ms both loads are done, the newer at 100 ms and the older at 200 ms. The older
        // result therefore arrives last, and would overwrite the 2 if the view did not drop it.
        clock.advance(300ms);
        QCOMPARE(texts(&view), QStringList{QStringLiteral("2")});
    }

    void aRetryThatWatchesAgainOutlivesItsOwnClick()
    {
        test::FakeClock clock;
        auto load = [](bool fail) -> QCoro::Task<int> {
            co_await delay(100ms);
            if (fail)
                throw AppException(QStringLiteral("offline"));
            co_return 7;
        };
        AsyncView view;
        // A QPointer turns null when its object is destroyed, which makes it possible to ask
        // whether the button survived without touching freed memory.
        QPointer<AppRetryButton> clicked;
        bool aliveAfterRewatch = false;
        AsyncView::Builders<int> builders{
            .data = [](const int &v) { return new GlassLabel(QString::number(v), 14); },
            .loading = [] { return new GlassLabel(QStringLiteral("…"), 14); },
        };
        // The usual retry: watch the load again from the button's own handler, which
        // replaces the error view the button sits in.
        builders.retry = [&] {
            view.watch(load(false), builders);
            aliveAfterRewatch = !clicked.isNull();
        };
        // The builders are passed on only after retry has been set, since the handler refers back
        // to them and to the view.
        view.watch(load(true), builders);
        clock.advance(100ms);
        clicked = view.findChild<AppRetryButton *>();
        QVERIFY(clicked);
        // The key press runs the handler inside the button's own event handling, so destroying the
        // button at once would return into a dead object.
        QTest::keyClick(clicked, Qt::Key_Return);
        QVERIFY(aliveAfterRewatch);
        QCOMPARE(texts(&view), QStringList{QStringLiteral("…")});
        clock.advance(100ms);
        QCOMPARE(texts(&view), QStringList{QStringLiteral("7")});
        // Deferred deletions are delivered explicitly, which shows that the old button was only
        // waiting to be deleted and does not stay behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(clicked.isNull());
    }

    void statePanelVariantsSizeTheirRetryButton_data()
    {
        QTest::addColumn<StatePanelVariant>("variant");
        QTest::addColumn<int>("retryWidth");
        QTest::addColumn<QMargins>("outer");
        QTest::newRow("card") << StatePanelVariant::card << 160 << QMargins(32, 32, 32, 32);
        QTest::newRow("compact") << StatePanelVariant::compact << 96 << QMargins(32, 48, 32, 48);
    }
    void statePanelVariantsSizeTheirRetryButton()
    {
        QFETCH(StatePanelVariant, variant);
        QFETCH(int, retryWidth);
        QFETCH(QMargins, outer);
        StatePanel panel(GlassGlyph::wifiOff, QStringLiteral("Offline"), QStringLiteral("Check your connection."), [] {},
                         QStringLiteral("Retry"), variant);
        // The button's width and the panel's outer margins both follow from the variant alone, so
        // each row checks them together.
        QCOMPARE(panel.column()->retryButton()->width(), retryWidth);
        QCOMPARE(panel.layout()->contentsMargins(), outer);
        StatePanel noLabel(GlassGlyph::wifiOff, QStringLiteral("Offline"), QString(), [] {}, QString(), variant);
        // A retry callback without a label gives no button at all, instead of one with no text.
        QCOMPARE(noLabel.column()->retryButton(), nullptr);
        QVERIFY(DemoNote(QString()).isHidden());
    }

    void cappedPagesHaveABackButtonThatReadsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("back");
        QTest::newRow("en") << "en" << "Back";
        QTest::newRow("fa") << "fa" << "بازگشت";
    }
    void cappedPagesHaveABackButtonThatReadsBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, back);
        test::ScopedLanguage scoped(language);
        int backs = 0;
        CappedPageScaffold page(QStringLiteral("Settings"), new QWidget, [&] { ++backs; });
        page.resize(1200, 800);
        // The page is shown before measuring so that its layout has been applied; the column then
        // stops at 640 although 1200 is available.
        page.show();
        QCOMPARE(page.column()->width(), 640);
        AppIconButton *button = page.header()->backButton();
        // The name is read through accessibility because the icon button is announced by it, and
        // it has to follow the language set before the page was built.
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), back);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(backs, 1);
    }
};

QTEST_MAIN(KitSheetsTest)
#include "tst_kit_sheets.moc"
