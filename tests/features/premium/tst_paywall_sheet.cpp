/*
 * Drives the premium page through a real widget tree, with a loopback server giving the
 * subscription and checkout answers and a fake clock giving the time. A test builds a fixture, may
 * script other answers or sign in, and then calls open(), which creates the controller, waits for
 * the plans and shows the page. Session and routes must therefore be ready before open(). The
 * app-wide pointers set by the fixture are shared state, and its destructor clears them so that
 * the next test starts without them. Checks go by object name, because the page replaces its
 * widgets when its content is rebuilt.
 */
#include "app/routing/AppRouter.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/navigation/HistoryService.h"
#include "core/widgets/pages/PageTitle.h"
#include "FakeClock.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/premium/controllers/CheckoutController.h"
#include "features/premium/controllers/PremiumController.h"
#include "features/premium/data/RemoteCheckoutRepository.h"
#include "features/premium/data/RemoteSubscriptionRepository.h"
#include "features/premium/widgets/PaywallPlans.h"
#include "features/premium/widgets/PaywallSheet.h"
#include "features/premium/widgets/PlanCard.h"
#include "l10n/AppLocalizations.h"
#include "LoopbackApi.h"
#include "platform/glass/controls/GlassLabel.h"
#include "RunTask.h"
#include "ScopedLanguage.h"
#include "TaskProbe.h"
#include "Screenshots.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Dates in the tests are counted from this instant, so expected texts stay fixed: kNow.addDays(15)
// is the "Jan 30, 2026" of the trial card.
const QDateTime kNow(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
// The free entry is there to be filtered out, and yearly comes last, which the language test
// relies on when it takes offered.last().
const QByteArray kPlans = R"({"items":[{"id":"free","price":0,"tier":"free"},)"
                          R"({"id":"monthly","name":"Monthly","price":1.5,"currency":"USD","period":"month","tier":"premium"},)"
                          R"({"id":"yearly","name":"Yearly","price":15,"currency":"USD","period":"year","tier":"premium"}]})";

// The service's answer to a successful activation. Taking it over is what turns the controller's
// hasPremium() true in the upgrade test.
QByteArray memberSession()
{
    return QJsonDocument(QJsonObject{{"access_token", "a-2"}, {"refresh_token", "r-2"}, {"user_id", "u-7"},
                                     {"display_name", "Sara"}, {"email", "sara@example.com"}, {"has_premium", true},
                                     {"trial_eligible", false}})
        .toJson(QJsonDocument::Compact);
}

// Name and currency stay unset, which is why the expected price text of such a plan is a bare "15
// / year" with no currency in front.
Plan plan(const QString &id, double price, const QString &period, const QString &tier = QStringLiteral("premium"))
{
    Plan p;
    p.id = id;
    p.price = price;
    p.period = period;
    p.tier = tier;
    return p;
}

// The app's router and history, a stand-in session, the subscription and checkout
// services on loopback (or none), a premium controller over them and a page.
struct PaywallFixture {
    // Member order matters here. The language is set first and restored last, the server exists
    // before the two repositories that take its client, and the controller is declared after the
    // auth and intent objects it refers to, so it is destroyed before them.
    ScopedLanguage language;
    FakeClock clock{kNow};
    LoopbackApi api;
    RemoteSubscriptionRepository subscriptions{api.client};
    RemoteCheckoutRepository checkouts{api.client};
    DemoAuthRepository auth;
    PendingIntent intent;
    std::unique_ptr<Router> router = createAppRouter();
    HistoryService history;
    std::unique_ptr<PremiumController> controller;
    QWidget window;
    // Stays null until open() runs, so find(), text() and cta() may be called only after it.
    PremiumScreen *screen = nullptr;

    // The two flags decide which repositories are registered app-wide. With neither, the page
    // falls back to the built-in plan and shows its demo note.
    PaywallFixture(const QString &code, bool withService, bool withCheckout) : language(code)
    {
        // A widget without a direction of its own follows the application's, so this turns the
        // whole page right to left for Farsi.
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        history.attach(*router);
        setAppHistory(&history);
        if (withService)
            setAppSubscriptionRepository(&subscriptions);
        if (withCheckout)
            setAppCheckoutRepository(&checkouts);
        // This is a default that a test can replace before open(), since the plans are not
        // requested until the controller is created there.
        api.server.route("/subscription/plans", [](const RecordedRequest &) { return ScriptedResponse::json(kPlans); });
        window.resize(640, 1100);
        DpadTraversalPolicy::install(&window);
    }
    ~PaywallFixture()
    {
        // The destructor body runs before the members are destroyed, so the page goes while its
        // controller, repositories and history still exist. Deleting the page also takes it out of
        // the window's children, so the window will not delete it a second time. If open() was not
        // called, this deletes null, which does nothing.
        delete screen;
        // These pointers lead to members of this fixture and would dangle in the next test if they
        // were left set.
        setDemoPremiumController(nullptr);
        setAppCheckoutRepository(nullptr);
        setAppSubscriptionRepository(nullptr);
        setAppHistory(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void open()
    {
        controller = std::make_unique<PremiumController>(auth, intent);
        // The page is given nothing but its parent window, so the controller has to be registered
        // before the page is built.
        setDemoPremiumController(controller.get());
        // Creating the controller starts the plan request. Waiting here means the page is first
        // built with the plans, or their error, already known.
        QVERIFY(QTest::qWaitFor([&] { return !controller->plansLoading(); }));
        screen = new PremiumScreen(&window);
        screen->resize(window.size());
        window.show();
        // Key events and focusWidget() depend on an active window, which the keyboard test needs.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void signIn(const Session::Changes &changes)
    {
        // The login creates the session, and the update then overlays the fields a test names,
        // leaving the others as the login set them. Call it before open() so that the first build
        // of the page sees the final session.
        runTask(auth.login("sara@example.com", "pw"));
        auth.updateSession([&changes](const Session &s) { return s.copyWith(changes); });
    }
    // Rebuilt content goes with the next deferred deletion; look only at the live one.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Naming the event type makes Qt carry out pending deleteLater() calls now instead of on
        // return to the event loop. A pointer from an earlier find() may be dead afterwards, so
        // look a widget up again once the content may have been rebuilt. The result is null when
        // no child has both the name and the type T, and the tests use that to check for absence.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->findChild<T *>(name);
    }
    // A missing label gives an empty string, so a comparison fails with a readable message instead
    // of crashing on null.
    QString text(const QString &name) const { return find<GlassLabel>(name) ? find<GlassLabel>(name)->text() : QString(); }
    QAbstractButton *cta() const { return find<QAbstractButton>("paywall-cta"); }
};

}


// Qt Test runs a slot once for each row of the slot with the same name plus "_data", so every row
// gets a fixture of its own.
class PaywallSheetTest : public QObject {
    Q_OBJECT
private slots:
    void plansReadAsTheCardsShowThem_data()
    {
        QTest::addColumn<double>("yearlyPrice");
        QTest::addColumn<QString>("pill");
        // Twelve months at 1.5 cost 18. A yearly price of 15 saves 3 of 18, or 16.7 percent, shown
        // as 17. At 18 nothing is saved and the pill drops the percentage.
        QTest::newRow("saving") << 15.0 << "Best value · Save 17%";
        QTest::newRow("no saving") << 18.0 << "Best value";
    }
    void plansReadAsTheCardsShowThem()
    {
        QFETCH(double, yearlyPrice);
        QFETCH(QString, pill);
        ScopedLanguage language(QStringLiteral("en"));
        const QList<Plan> plans{plan("free", 0, "forever", "free"), plan("monthly", 1.5, "month"),
                                plan("yearly", yearlyPrice, "year")};
        const QList<Plan> offered = PaywallPlans::offered(plans);
        // Three plans go in and two come out, because the free one is not for sale.
        QCOMPARE(offered.size(), 2);
        // With no choice made yet, the yearly plan is selected.
        const std::optional<Plan> selected = PaywallPlans::selected(offered, std::nullopt);
        QCOMPARE(selected->id, QStringLiteral("yearly"));
        QCOMPARE(PaywallPlans::premiumPlanId(selected, plans), QStringLiteral("yearly"));
        PlanCard card(*selected, true, PaywallPlans::yearlySavingsPercent(offered));
        QCOMPARE(card.pillText(), pill);
        QCOMPARE(card.priceText(), QString::number(yearlyPrice) + " / year");
        // With no selection and no plans to look in, the id falls back to the generic "premium".
        QCOMPARE(PaywallPlans::premiumPlanId(std::nullopt, {}), QStringLiteral("premium"));
        // The characters U+2068 and U+2069 isolate the price, so that its sign and digits keep
        // their order inside right-to-left text.
        QCOMPARE(PaywallPlans::priceLabel(builtInPlans().first(), appLocalizationsFa()), QStringLiteral("ماهانه \u2068$۱.۵۰\u2069"));
    }

    void signedOutOffersTheTrialAndSignIn()
    {
        PaywallFixture f(QStringLiteral("en"), true, true);
        f.open();
        QVERIFY(f.find("paywall-trial-offer"));
        QVERIFY(!f.find("paywall-member-card"));
        QVERIFY(!f.find("paywall-demo-note"));
        QCOMPARE(f.cta()->text(), QStringLiteral("Sign In to Start Free Trial"));
        QVERIFY(f.find("paywall-cancel-anytime"));
        // The yearly card is chosen first; the arrow keys and Enter choose another.
        QVERIFY(f.find<PlanCard>("plan-yearly")->isSelected());
        QVERIFY(!f.find("plan-free"));
        // The arrow key needs a starting point. From the yearly card, Up has to land on the
        // monthly one.
        f.find("plan-yearly")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("plan-monthly"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Selecting a card may replace the cards, so each retry looks the card up afresh and first
        // checks that it exists.
        QTRY_VERIFY(f.find<PlanCard>("plan-monthly") && f.find<PlanCard>("plan-monthly")->isSelected());

        f.cta()->click();
        QTRY_COMPARE(f.router->location(), QStringLiteral("/login"));
        // The route is stored so that the login can lead back to this page. No trial may be
        // requested before there is an account, hence the count of 0 below.
        QCOMPARE(f.intent.route, std::optional<QString>("/premium"));
        QCOMPARE(f.api.server.count("/subscription/trial"), 0);
    }

    void aMemberOnTrialSeesTheirCard()
    {
        PaywallFixture f(QStringLiteral("en"), true, true);
        f.signIn({.hasPremium = true, .onTrial = true, .trialEnd = kNow.addDays(15), .trialEligible = false});
        f.open();
        // The trial end is kNow plus 15 days, and January 15 plus 15 is January 30.
        QCOMPARE(f.text("paywall-member-line"), QStringLiteral("Premium trial · Trial ends Jan 30, 2026"));
        QCOMPARE(f.cta()->text(), QStringLiteral("Manage"));
        QVERIFY(!f.find("paywall-cancel-anytime"));
        QVERIFY(!f.find("paywall-trial-offer"));
    }

    void aMemberCardCarriesThePremiumMark()
    {
        PaywallFixture f(QStringLiteral("en"), true, true);
        // Premium with no expiry date counts as a running membership, so the card appears without
        // any date being given.
        f.signIn({.hasPremium = true, .trialEligible = false});
        f.open();
        QVERIFY(f.find("paywall-member-card"));
        QVERIFY(f.find("paywall-member-card")->findChild<QWidget *>("paywall-member-icon"));
    }

    void aPaymentBeingConfirmedSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("progress");
        QTest::newRow("en") << "en" << QStringLiteral("Confirming your payment...");
        QTest::newRow("fa") << "fa" << QStringLiteral("در حال تایید پرداخت شما...");
    }
    void aPaymentBeingConfirmedSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, progress);
        PaywallFixture f(language, true, true);
        f.api.server.enqueue("/subscription/checkout", ScriptedResponse::json(R"({"payment_id":"p9","status":"pending"})"));
        QString status = QStringLiteral("pending");
        // The handler reads status by reference, so changing the local variable below changes what
        // the next poll is told.
        f.api.server.route("/subscription/checkout/p9", [&status](const RecordedRequest &) {
            return ScriptedResponse::json(QStringLiteral(R"({"payment_id":"p9","status":"%1"})").arg(status).toUtf8());
        });
        // With the trial used up, the button's action is an upgrade. An eligible member would
        // start a trial instead and no checkout would be made.
        f.signIn({.trialEligible = false});
        f.open();
        // The task is started but not waited for, because it cannot end while the payment is
        // pending and the test has to look at the button meanwhile.
        TaskProbe<void> paying(f.screen->paywall()->runCta());
        // The first status request comes without the clock being moved. Later ones wait for the
        // poll interval.
        QTRY_COMPARE(f.api.server.count("/subscription/checkout/p9"), 1);
        auto *cta = f.find<AppButton>("paywall-cta");
        QVERIFY(cta->isLoading());
        QCOMPARE(cta->loadingLabel(), progress);

        // The gateway declines: the button is itself again.
        status = QStringLiteral("failed");
        // Each retry moves the fake clock on by one poll interval and then asks whether the task
        // has ended, so no real waiting is needed. The inner parentheses keep the macro from
        // reading the comma as a separator between arguments.
        QTRY_VERIFY((f.clock.advance(CheckoutController::pollInterval), paying.finished()));
        QVERIFY(!f.find<AppButton>("paywall-cta")->isLoading());
    }

    void upgradeTakesTheServicesAnswer_data()
    {
        QTest::addColumn<bool>("withCheckout");
        QTest::addColumn<ScriptedResponse>("checkoutAnswer");
        QTest::addColumn<int>("activations");
        QTest::addColumn<bool>("paymentFailedShown");
        // Activation is the fallback when there is no checkout service or when it answers 403 with
        // SUBSCRIPTION_LOCKED. A declined payment must not reach it, or the member would get
        // premium without paying.
        QTest::newRow("no checkout: activation") << false << ScriptedResponse() << 1 << false;
        QTest::newRow("locked: activation") << true << ScriptedResponse::json(R"({"code":"SUBSCRIPTION_LOCKED"})", 403) << 1
                                            << false;
        QTest::newRow("declined: no activation") << true << ScriptedResponse::json(R"({"payment_id":"p","status":"failed"})")
                                                 << 0 << true;
    }
    void upgradeTakesTheServicesAnswer()
    {
        QFETCH(bool, withCheckout);
        QFETCH(ScriptedResponse, checkoutAnswer);
        QFETCH(int, activations);
        QFETCH(bool, paymentFailedShown);
        PaywallFixture f(QStringLiteral("en"), true, withCheckout);
        // In the row without checkout this answer stays in the queue, since nothing asks for it.
        f.api.server.enqueue("/subscription/checkout", checkoutAnswer);
        f.api.server.enqueue("/subscription/activate", ScriptedResponse::json(memberSession()));
        f.signIn({.trialEligible = false});
        f.open();
        QCOMPARE(f.cta()->text(), QStringLiteral("Upgrade"));
        runTask(f.screen->paywall()->runCta());
        QCOMPARE(f.api.server.count("/subscription/activate"), activations);
        QCOMPARE(f.controller->hasPremium(), activations == 1);
        // Lets the page rebuild after the task before the failure message is looked for.
        QCoreApplication::processEvents();
        QCOMPARE(f.find("paywall-payment-failed") != nullptr, paymentFailedShown);
        // Request 0 is the plan list loaded by open(), so the checkout is request 1. It must carry
        // the plan selected by default, yearly.
        if (withCheckout)
            QCOMPARE(QJsonDocument::fromJson(f.api.server.requests().at(1).body).object().value("plan_id").toString(),
                     QStringLiteral("yearly"));
    }

    void theDemoNoteShowsOnlyWithTheStandIns()
    {
        PaywallFixture f(QStringLiteral("en"), false, false);
        f.open();
        QVERIFY(f.find("paywall-demo-note"));
        QVERIFY(f.find<PlanCard>("plan-monthly"));
        QCOMPARE(f.find<PlanCard>("plan-monthly")->priceText(), QStringLiteral("$1.50 / month"));
    }

    void failedPlansOfferRetry()
    {
        PaywallFixture f(QStringLiteral("en"), true, false);
        // This replaces the fixture's route before open() triggers the first load.
        f.api.server.route("/subscription/plans", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        f.open();
        QVERIFY(f.find("paywall-plans-error"));
        f.api.server.route("/subscription/plans", [](const RecordedRequest &) { return ScriptedResponse::json(kPlans); });
        // The reload goes through the controller, and the page has to follow it and put the cards
        // where the error was.
        runTask(f.controller->reloadPlans());
        QCoreApplication::processEvents();
        QVERIFY(f.find<PlanCard>("plan-yearly"));
    }

    // A language switched to while the page shows words every text of it anew, the
    // window's title with them, in either direction.
    void aLanguageSwitchWordsThePageAnew_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("en to fa") << "en" << "fa";
        QTest::newRow("fa to en") << "fa" << "en";
    }
    void aLanguageSwitchWordsThePageAnew()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        PaywallFixture f(from, true, true);
        f.open();
        // The page is already built at this point, so what follows checks that existing content
        // changes, not that a new page starts in the right language.
        f.language.set(to);
        const AppLocalizations &texts = appLocalizationsFor(to);
        QCOMPARE(f.text("paywall-title"), QString(texts.premiumTitle));
        QCOMPARE(f.text("paywall-cancel-anytime"), QString(texts.premiumCancelAnytime));
        QCOMPARE(f.cta()->text(), QString(texts.premiumCtaSignIn));
        const QList<Plan> offered = PaywallPlans::offered(f.controller->plans());
        QCOMPARE(f.find<PlanCard>("plan-yearly")->priceText(), PaywallPlans::priceLabel(offered.last(), texts));
        // The title object has no name to search for, so it is found by its type.
        QCOMPARE(f.screen->findChild<PageTitle *>()->appliedTitle(), brandedTitle(texts.premiumTitle));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("onTrial");
        QTest::newRow("en signed out") << "en" << false;
        QTest::newRow("fa signed out") << "fa" << false;
        QTest::newRow("en on trial") << "en" << true;
        QTest::newRow("fa on trial") << "fa" << true;
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, onTrial);
        PaywallFixture f(language, true, true);
        if (onTrial)
            f.signIn({.hasPremium = true, .onTrial = true, .trialEnd = kNow.addDays(15), .trialEligible = false});
        f.open();
        QCOMPARE(f.screen->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        // Both placeholders are filled in one call, giving names such as "paywall-trial-fa.png".
        // The four rows thus write four separate images.
        const QString name = QStringLiteral("paywall-%1-%2.png").arg(onTrial ? "trial" : "signed-out", language);
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), name));
    }
};

// The widgets need a full QApplication, which this main creates. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PaywallSheetTest)
#include "tst_paywall_sheet.moc"
