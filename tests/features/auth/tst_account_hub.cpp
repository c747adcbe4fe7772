/*
 * Exercises the account hub, the profile switcher, the playback profile pages and the sidebar
 * card, with scripted profiles and a scripted server behind them. HubFixture installs the profile
 * repository, clears any exit PIN and offers helpers that find widgets in the topmost overlay,
 * type a PIN and press Return on a widget. The tests share app-wide state, namely the active
 * profile id and the exit PIN, so they set what they depend on before opening a page. Most of the
 * PIN cases start on the kids profile p3, head for the adult p1, and compare the router's location
 * with the active profile, because the two can differ.
 */
#include "AccountScreens.h"
#include "FakeClock.h"
#include "Screenshots.h"
#include "RenderedContrast.h"
#include "ScriptedProfiles.h"
#include "core/account/ProfilePinRepository.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pin/ProfilePinPad.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/screens/PlaybackProfileScreen.h"
#include "features/auth/screens/ProfileScreen.h"
#include "features/auth/widgets/ProfileSwitcherSheet.h"
#include "features/auth/widgets/SidebarAccountCard.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"

#include <QAbstractButton>
#include <QAccessible>

using namespace zel;
using namespace zel::test;

namespace {

// The account pages with the built-in profile list (two adults, p1 and p2, and the kids
// profile p3) and an exit PIN on the given clock.
struct HubFixture : AccountScreens {
    // Being a member of the derived fixture, this goes away before the base class part does. The
    // destructor therefore takes it out of the app-wide slot first.
    ScriptedProfiles profiles;
    FakeClock clock;

    explicit HubFixture(const QString &code = QStringLiteral("en"), QSize size = QSize(720, 900))
        : AccountScreens(code, size)
    {
        setAppProfileRepository(&profiles);
        // The PIN is kept outside the fixture, so one set by an earlier test would otherwise still
        // guard this one.
        clearProfileSwitchPin();
    }
    ~HubFixture()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setAppProfileRepository(nullptr);
    }
    GlassOverlayEntry *top() const
    {
        GlassOverlayHost *host = GlassOverlayHost::existing(&window);
        return host ? host->top() : nullptr;
    }
    // Returns null when no overlay is open or the name is not found, so it can be polled inside
    // QTRY_VERIFY. Settling before each lookup lets pending work on the overlay finish first; the
    // lookup covers the topmost overlay alone.
    template<typename T = QWidget>
    T *inOverlay(const QString &name) const
    {
        settle();
        return top() ? top()->findChild<T *>(name) : nullptr;
    }
    // Types the digits on the pad, then lets its confirmation pass.
    void pressDigits(const QString &digits)
    {
        // Each key is found by its name, the pad's prefix followed by the digit, and looked up
        // afresh for every press.
        for (const QChar digit : digits)
            inOverlay<QAbstractButton>(QLatin1String(ProfilePinPad::digitNamePrefix) + digit)->click();
        // The pad's confirmation runs on the fake clock, so two seconds pass at once without the
        // test sleeping.
        clock.advance(std::chrono::seconds(2));
        settle();
    }
    // Goes through focus and the Return key, so the tests that use it also prove that the widget
    // can be worked from the keyboard.
    void activate(QWidget *widget) const
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(widget, Qt::Key_Return);
    }
};

}

class AccountHubTest : public QObject {
    Q_OBJECT
private slots:
    void guestButtonsStackBelowFourHundred_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("row");
        // The two rows sit on either side of the limit: at 399 the buttons stack, at 400 they
        // share a row.
        QTest::newRow("399") << 399 << false;
        QTest::newRow("400") << 400 << true;
    }
    void guestButtonsStackBelowFourHundred()
    {
        QFETCH(int, width);
        QFETCH(bool, row);
        HubFixture f(QStringLiteral("en"), QSize(500, 900));
        f.go(QStringLiteral("/auth"));
        auto *actions = f.find<QWidget>("hub-guest-actions");
        QVERIFY(actions);
        // Grow or shrink the window until the buttons get exactly the width asked for.
        for (int i = 0; i < 3 && actions->width() != width; ++i) {
            // The window changes by the amount the buttons are off. If they were 452 wide in a 500
            // window and 399 was wanted, the window would become 447. A layout need not follow one
            // for one, hence up to three rounds, with the comparison after the loop catching a
            // miss.
            f.window.resize(f.window.width() + width - actions->width(), f.window.height());
            f.view->resize(f.window.size());
            f.settle();
        }
        QCOMPARE(actions->width(), width);
        auto *signIn = f.find<QWidget>("hub-sign-in");
        auto *create = f.find<QWidget>("hub-create-account");
        // An equal y means the two buttons stand side by side; stacked buttons differ in y.
        QCOMPARE(signIn->y() == create->y(), row);
        f.activate(signIn);
        QCOMPARE(f.router->location(), QStringLiteral("/login"));
    }

    void signingOutAsksFirst()
    {
        HubFixture f;
        QVERIFY(f.signIn());
        f.go(QStringLiteral("/auth"));
        QVERIFY(f.find<QWidget>("account-header-avatar"));
        QCOMPARE(f.find<GlassLabel>("account-header-handle")->text(), QStringLiteral("@sara.k"));
        f.activate(f.find<QWidget>("hub-sign-out"));
        QTRY_VERIFY(f.inOverlay("logout-cancel"));
        f.inOverlay<QAbstractButton>("logout-cancel")->click();
        QTRY_VERIFY(!f.top());
        // Cancelling must leave the session alone, and the logout count at the end of the test
        // also covers this first round.
        QVERIFY(f.repository.currentSession());

        // The fallback reply is set before confirming, so that the logout request gets a 204.
        f.server.setDefault(ScriptedResponse::withStatus(204));
        f.activate(f.find<QWidget>("hub-sign-out-all"));
        QTRY_VERIFY(f.inOverlay("logout-confirm"));
        f.inOverlay<QAbstractButton>("logout-confirm")->click();
        QTRY_COMPARE(f.router->location(), QStringLiteral("/"));
        QVERIFY(!f.repository.currentSession());
        // One request after one cancelled and one confirmed attempt shows that the cancelled one
        // sent nothing.
        QCOMPARE(f.server.count("/auth/logout"), 1);
    }

    // The name arrives after the row was laid out; it must get room on screen.
    void theSwitchRowShowsTheActiveProfilesName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }
    void theSwitchRowShowsTheActiveProfilesName()
    {
        QFETCH(QString, language);
        HubFixture f(language);
        QVERIFY(f.signIn());
        activeProfileId().setValue(QStringLiteral("p3"));
        f.go(QStringLiteral("/auth"));
        auto *name = f.find<GlassLabel>("active-profile-name");
        QVERIFY(name);
        QTRY_VERIFY(name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Kids"));
        // A label narrower than its size hint would have its text cut, so this waits until the
        // layout has given the late name its full width.
        QTRY_VERIFY(name->width() >= name->sizeHint().width());
        // A widget can count as visible and still be clipped away or covered, so the region really
        // showing is checked as well. After that the label's rectangle, mapped into the row's
        // coordinates, has to lie wholly inside the row.
        QVERIFY(!name->visibleRegion().isEmpty());
        auto *row = f.find<QWidget>("hub-switch-profile");
        QVERIFY(row->rect().contains(QRect(name->mapTo(row, QPoint()), name->size())));
        // The active profile lives outside the fixture, so p1 is put back for whatever runs next.
        activeProfileId().setValue(QStringLiteral("p1"));
    }

    // Opened by keys, the switcher rests on who is watching now, rings that picture clear
    // of it and tells a reader it is the current profile; the others carry no ring.
    void theSwitcherOpensOnTheActiveProfile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::addColumn<QString>("current");
        const QList<std::pair<QString, QString>> languages{{"en", "Current profile"}, {"fa", "پروفایل فعلی"}};
        // Two languages times two brightnesses give four rows, named like "en light" and "fa
        // dark". The expected description depends on the language alone.
        for (const auto &[language, current] : languages) {
            QTest::addRow("%s light", qPrintable(language)) << language << GlassBrightness::light << current;
            QTest::addRow("%s dark", qPrintable(language)) << language << GlassBrightness::dark << current;
        }
    }
    void theSwitcherOpensOnTheActiveProfile()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        QFETCH(QString, current);
        HubFixture f(language);
        // The theme is provided on the window before the hub is opened, so the pages and the
        // switcher are built under it.
        GlassTheme::provide(&f.window, GlassTheme::simple(brightness));
        QVERIFY(f.signIn());
        activeProfileId().setValue(QStringLiteral("p2"));
        f.go(QStringLiteral("/auth"));
        f.activate(f.find<QWidget>("hub-switch-profile"));
        QTRY_VERIFY(f.inOverlay("profile-tile-p2"));
        QWidget *active = f.inOverlay("profile-tile-p2");
        // Focus may reach the tile after the overlay appears, so it is waited for. On failure the
        // message names the widget that holds focus instead.
        QTRY_VERIFY2(QApplication::focusWidget() == active,
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing"));

        const AppLocalizations &l10n = appLocalizations();
        const auto read = [](QWidget *tile, QAccessible::Text text) {
            return QAccessible::queryAccessibleInterface(tile)->text(text);
        };
        // The expected name is built from the same localized phrase and the tile's own label, so
        // the check holds in both languages.
        QCOMPARE(read(active, QAccessible::Name), l10n.switcherProfileSemantic(active->findChild<GlassLabel *>()->text()));
        QCOMPARE(read(active, QAccessible::Description), current);
        QVERIFY(QAccessible::queryAccessibleInterface(active)->state().selected);

        // Around each picture, the few pixels where the ring of the active one lies.
        const QImage picture = f.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Measures an elliptical band around the picture, from one pixel outside its edge out to
        // the far side of the ring. The inner pixel is left out so that the picture's own soft
        // edge is not taken for a ring. Positions are mapped to the window because the grabbed
        // image covers the whole window.
        const auto aroundPicture = [&](QWidget *tile) {
            auto *art = tile->findChild<ArtworkImage *>();
            const QRect box(art->mapTo(&f.window, QPoint()), art->size());
            const int reach = ProfileSwitcherTokens::activeRingGap + ProfileSwitcherTokens::activeRingWidth;
            return measureInk(picture, QRegion(box.adjusted(-reach, -reach, reach, reach), QRegion::Ellipse)
                                           - QRegion(box.adjusted(-1, -1, 1, 1), QRegion::Ellipse));
        };
        const InkMeasure ring = aroundPicture(active);
        // The two limits lie well apart: the active tile must reach 3.0 while the others stay
        // under 1.5, so a faint trace around a picture passes for neither a ring on the active
        // tile nor a failure on the others.
        QVERIFY2(ring.ratio >= 3.0, qPrintable(QString::number(ring.ratio)));
        for (const QString id : {"p1", "p3"}) {
            QWidget *other = f.inOverlay(QStringLiteral("profile-tile-") + id);
            QVERIFY(read(other, QAccessible::Description).isEmpty());
            QVERIFY2(aroundPicture(other).ratio < 1.5, qPrintable(id));
        }
        activeProfileId().setValue(QStringLiteral("p1"));
    }

    void leavingKidsForAnAdultAsksForThePin()
    {
        HubFixture f;
        QVERIFY(f.signIn());
        setProfileSwitchPin(QStringLiteral("1234"));
        activeProfileId().setValue(QStringLiteral("p3"));
        f.go(QStringLiteral("/auth"));
        // Waits until the hub shows the kids profile, so the switcher is opened from a settled
        // state.
        QTRY_COMPARE(f.find<ActiveProfileTrailing>("")->name(), QStringLiteral("Kids"));
        f.activate(f.find<QWidget>("hub-switch-profile"));
        QTRY_VERIFY(f.inOverlay("profile-tile-p1"));
        f.activate(f.inOverlay("profile-tile-p1"));
        QTRY_VERIFY(f.inOverlay<ProfilePinPad>(""));
        // A wrong PIN changes neither the profile nor the page. The pad stays open, which is why
        // the right PIN can be typed straight after without opening the switcher again.
        f.pressDigits(QStringLiteral("0000"));
        QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));
        QCOMPARE(f.router->location(), QStringLiteral("/auth"));
        f.pressDigits(QStringLiteral("1234"));
        QTRY_COMPARE(f.router->location(), QStringLiteral("/profile/p1"));
        // The location changes first and the active profile follows once the page has found it, so
        // both are waited for.
        QTRY_COMPARE(activeProfileId().value(), QStringLiteral("p1"));
        QCOMPARE(f.screen<PlaybackProfileScreen>()->status(), PlaybackProfileScreen::Status::found);
    }

    // The PIN given in the switcher serves the page it opened; that page failing, a later
    // visit (here Back onto it) asks again.
    void aPinForAFailedPageIsNotKept()
    {
        HubFixture f;
        QVERIFY(f.signIn());
        setProfileSwitchPin(QStringLiteral("1234"));
        activeProfileId().setValue(QStringLiteral("p3"));
        f.go(QStringLiteral("/auth"));
        f.activate(f.find<QWidget>("hub-switch-profile"));
        QTRY_VERIFY(f.inOverlay("profile-tile-p1"));
        f.activate(f.inOverlay("profile-tile-p1"));
        QTRY_VERIFY(f.inOverlay<ProfilePinPad>(""));
        // Set after the switcher has listed the profiles and the pad is up, so the failure hits
        // the load of the page that the PIN opens.
        f.profiles.failing = true;
        f.pressDigits(QStringLiteral("1234"));
        QTRY_COMPARE(f.router->location(), QStringLiteral("/profile/p1"));
        QTRY_COMPARE(f.screen<PlaybackProfileScreen>()->status(), PlaybackProfileScreen::Status::error);
        // The router is already on /profile/p1, yet the active profile stays p3 because the page
        // never found its profile.
        QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));

        // With loading working again, a page that does not open at once can be put down to the PIN
        // and not to the repository.
        f.profiles.failing = false;
        f.go(QStringLiteral("/auth"));
        // Going to /auth put a new entry after /profile/p1, so one step back lands on the adult
        // page without passing through the switcher.
        f.history.back();
        QTRY_VERIFY(f.inOverlay<ProfilePinPad>(""));
        f.inOverlay<QAbstractButton>(QLatin1String(ProfilePinPad::cancelName))->click();
        // Cancelling leaves the guarded page for the home page, and the kids profile stays active.
        QTRY_COMPARE(f.router->location(), QStringLiteral("/"));
        QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));
    }

    void goingBackOntoAnAdultPageAsksToo_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("right PIN") << false;
    }
    void goingBackOntoAnAdultPageAsksToo()
    {
        QFETCH(bool, cancel);
        HubFixture f;
        setProfileSwitchPin(QStringLiteral("1234"));
        f.go(QStringLiteral("/profile/p1"));
        QTRY_COMPARE(f.screen<PlaybackProfileScreen>()->status(), PlaybackProfileScreen::Status::found);
        // Adult to kids never asks.
        f.go(QStringLiteral("/profile/p3"));
        // Switching to p3 is waited for before checking that no overlay came up, as a pad would
        // have appeared in the meantime.
        QTRY_COMPARE(activeProfileId().value(), QStringLiteral("p3"));
        QVERIFY(!f.top());
        f.history.back();
        QTRY_VERIFY(f.inOverlay<ProfilePinPad>(""));
        if (cancel) {
            f.inOverlay<QAbstractButton>(QLatin1String(ProfilePinPad::cancelName))->click();
            QTRY_COMPARE(f.router->location(), QStringLiteral("/"));
            QCOMPARE(activeProfileId().value(), QStringLiteral("p3"));
        } else {
            // The right PIN leaves the location on /profile/p1, where Back had already put it, and
            // makes p1 active.
            f.pressDigits(QStringLiteral("1234"));
            QTRY_COMPARE(activeProfileId().value(), QStringLiteral("p1"));
            QCOMPARE(f.router->location(), QStringLiteral("/profile/p1"));
        }
    }

    void anUnknownProfileChangesNothing()
    {
        HubFixture f;
        f.go(QStringLiteral("/profile/nobody"));
        QTRY_COMPARE(f.screen<PlaybackProfileScreen>()->status(), PlaybackProfileScreen::Status::notFound);
        QCOMPARE(f.find<GlassLabel>("profile-page-title")->text(), QStringLiteral("Unknown profile"));
        // An id that is not in the list must not become the active profile, so p1 stays.
        QCOMPARE(activeProfileId().value(), QStringLiteral("p1"));
    }

    // A free account's membership card opens the premium offer (a sheet of the premium
    // feature) over the hub; Escape closes it and leaves the hub where it was.
    void theMembershipCardOpensTheOffer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }
    void theMembershipCardOpensTheOffer()
    {
        QFETCH(QString, language);
        HubFixture f(language);
        QVERIFY(f.signIn());
        f.go(QStringLiteral("/auth"));
        auto *card = f.find<QWidget>("hub-membership-card");
        QVERIFY(card);
        f.activate(card);
        QTRY_VERIFY(f.inOverlay("paywall"));
        // Escape is sent to the overlay entry itself, so closing does not depend on which widget
        // inside it has focus.
        QTest::keyClick(f.top(), Qt::Key_Escape);
        QTRY_VERIFY(!f.top());
        QCOMPARE(f.router->location(), QStringLiteral("/auth"));
    }

    void theSidebarCardFollowsTheSession()
    {
        HubFixture f;
        QVERIFY(f.signIn());
        f.go(QStringLiteral("/profiles"));
        // The card is a child of the fixture's window but lives on the stack. Being declared after
        // the fixture, it is destroyed first and detaches itself, so the window does not delete it
        // too.
        SidebarAccountCard card(true, &f.window);
        card.show();
        QCOMPARE(card.findChild<GlassLabel *>("sidebar-account-membership")->text(), QStringLiteral("Free"));
        QVERIFY(card.findChild<QAbstractButton *>("sidebar-link-profile")->isChecked());
        QVERIFY(!card.findChild<QAbstractButton *>("sidebar-link-settings")->isChecked());
        f.server.setDefault(ScriptedResponse::withStatus(204));
        // Runs the logout to its end before going on; settling afterwards gives the card time to
        // swap its account row for the guest links.
        QCoro::waitFor(f.controller.logout(false));
        f.settle();
        QVERIFY(card.findChild<QWidget *>("sidebar-log-in"));
        QVERIFY(card.findChild<QWidget *>("sidebar-register"));
        QVERIFY(!card.findChild<QWidget *>("sidebar-account-row"));
    }

    void profileFamilyIsTheHubAndProfilePages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("family");
        QTest::newRow("hub") << "/auth" << true;
        QTest::newRow("a profile page") << "/profile/p2" << true;
        QTest::newRow("profile list") << "/profiles" << true;
        // Shares its opening letters with /profile and /profiles, so a plain prefix test would
        // wrongly accept it.
        QTest::newRow("letters only") << "/profilesque" << false;
        QTest::newRow("settings") << "/settings" << false;
    }
    void profileFamilyIsTheHubAndProfilePages()
    {
        QFETCH(QString, location);
        QFETCH(bool, family);
        QCOMPARE(SidebarAccountCard::isProfileFamily(location), family);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signedIn");
        for (const QString language : {"en", "fa"}) {
            QTest::newRow(qPrintable(language + " guest")) << language << false;
            QTest::newRow(qPrintable(language + " signed in")) << language << true;
        }
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, signedIn);
        HubFixture f(language, QSize(720, 1300));
        if (signedIn)
            QVERIFY(f.signIn());
        f.go(QStringLiteral("/auth"));
        // Persian has to turn the page right to left, which is checked before its picture is
        // written.
        QCOMPARE(f.view->currentPage()->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(
            f.shot(), QStringLiteral("account-hub-%1-%2.png").arg(signedIn ? "signed-in" : "guest", language)));
        if (signedIn) {
            f.activate(f.find<QWidget>("hub-switch-profile"));
            QTRY_VERIFY(f.inOverlay("profile-tile-p1"));
            QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("profile-switcher-%1.png").arg(language)));
            // The switcher is closed and seen to be gone before moving on, so it does not lie over
            // the profile page.
            GlassOverlayHost::dismissTopIn(&f.window);
            QTRY_VERIFY(!f.top());
        }
        f.go(QStringLiteral("/profile/p2"));
        QTRY_COMPARE(f.screen<PlaybackProfileScreen>()->status(), PlaybackProfileScreen::Status::found);
        // The name carries the language alone, so the guest and signed-in rows of a language write
        // to the same file name.
        QVERIFY(zel::test::writeScreenshot(f.shot(), QStringLiteral("profile-page-%1.png").arg(language)));
    }
};

QTEST_MAIN(AccountHubTest)
#include "tst_account_hub.moc"
