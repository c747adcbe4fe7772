/*
 * Runs onboarding through the app's own router and a preferences file in a temporary directory,
 * and checks where the user ends up. A Launch stands for one start of the app: it loads the
 * completed flag from its file, builds the router on it, and writes the file out when destroyed.
 * Two launches on one path therefore act as a restart. One test builds the screen without a
 * router, over a store in memory, to look at it after finishing.
 */
#include "app/routing/AppRouter.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "features/onboarding/data/OnboardingState.h"
#include "features/onboarding/screens/OnboardingScreen.h"
#include "platform/router/RouterView.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The app's route table over a real preferences file, as one launch of the app sees it.
struct Launch {
    // Members are destroyed in reverse order, so the window and its router view go first, then the
    // router the view refers to, and the preferences last. Keep this order.
    std::unique_ptr<JsonFileKeyValueStore> preferences;
    std::unique_ptr<Router> router;
    QWidget window;
    RouterView *view;

    explicit Launch(const QString &path) : preferences(std::make_unique<JsonFileKeyValueStore>(path))
    {
        setAppPreferences(preferences.get());
        // The flag is shared by the whole process, so it is reset before loading. What it holds
        // afterwards comes from this file and not from an earlier launch. The router is created
        // after that because it asks the flag where to start.
        onboardingCompleted().setValue(false);
        loadOnboardingState(*preferences);
        router = createAppRouter({.onboardingCompleted = [] { return onboardingCompleted().value(); }});
        view = new RouterView(*router, &window);
        window.resize(720, 640);
        view->resize(window.size());
        DpadTraversalPolicy::install(&window);
        window.show();
        // Keyboard focus needs an active window, and the tests send keys to the focused widget.
        QApplication::setActiveWindow(&window);
    }
    ~Launch()
    {
        // Writes pending changes before the store goes away, so a later launch can read them. The
        // shared pointer is then cleared so that it does not point at a destroyed store.
        preferences->flush();
        setAppPreferences(nullptr);
    }
    // The current page may be the screen itself or a page that contains it. Gives null when there
    // is no page or another one is showing.
    OnboardingScreen *screen() const
    {
        QWidget *page = view->currentPage();
        if (auto *own = qobject_cast<OnboardingScreen *>(page))
            return own;
        return page ? page->findChild<OnboardingScreen *>() : nullptr;
    }
    // Call it only while onboarding is the current page, because the result of screen() is used
    // without a check.
    QAbstractButton *button(const char *name) const { return screen()->findChild<QAbstractButton *>(name); }
};

}

class OnboardingScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir.isValid()); }

    void getStartedIsRememberedAcrossRestarts()
    {
        ScopedLanguage language(QStringLiteral("en"));
        const QString path = dir.filePath("first.json");
        {
            Launch first(path);
            QCOMPARE(first.router->location(), QStringLiteral("/onboarding"));
            QVERIFY(first.screen());
            // Next with the keyboard alone, page by page.
            first.button("onboarding-next")->setFocus(Qt::OtherFocusReason);
            // The key goes to whatever has focus, so the second press also checks that focus is
            // still on a button that leads on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(first.screen()->currentPage(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(first.screen()->currentPage(), 2);
            QVERIFY(first.button("onboarding-get-started")->isVisible());
            QCOMPARE(QApplication::focusWidget(), first.button("onboarding-get-started"));
            // Dots are numbered from 1 and pages from 0, so dot 3 belongs to page 2.
            QCOMPARE(first.button("onboarding-dot-3")->text(), QStringLiteral("Page 3 of 3"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(first.router->location(), QStringLiteral("/"));
        }
        // The first launch ended with the block above and wrote its file. This one resets the flag
        // before loading, so starting at "/" proves that the file held it.
        Launch second(path);
        QCOMPARE(second.router->location(), QStringLiteral("/"));
    }

    void addProfileGoesToTheAccountHub()
    {
        ScopedLanguage language(QStringLiteral("en"));
        Launch launch(dir.filePath("profile.json"));
        // Pages count from 0, so this goes straight to the last of the three.
        launch.screen()->showPage(2);
        launch.button("onboarding-add-profile")->click();
        QCOMPARE(launch.router->location(), QStringLiteral("/auth"));
        QVERIFY(onboardingCompleted().value());
    }

    void whileFinishingTheButtonsDoNothing()
    {
        ScopedLanguage language(QStringLiteral("en"));
        MemoryKeyValueStore preferences;
        setAppPreferences(&preferences);
        onboardingCompleted().setValue(false);
        // Outside a router the page stays after finishing, as while a slow one runs.
        OnboardingScreen screen;
        screen.showPage(2);
        screen.finish(false);
        QVERIFY(screen.isFinishing());
        QVERIFY(onboardingCompleted().value());
        // Finishing must write the store as well as the flag in memory, or the choice would be
        // lost at the next start.
        QCOMPARE(preferences.getBool("onboarding.completed"), std::optional(true));
        for (const char *name : {"onboarding-skip", "onboarding-get-started", "onboarding-add-profile"})
            QVERIFY(!screen.findChild<QAbstractButton *>(name)->isEnabled());
        setAppPreferences(nullptr);
    }

    void anUnreadableFlagSkipsOnboarding()
    {
        const QString path = dir.filePath("damaged.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The value is text where a boolean belongs. Launch resets the flag to false before
        // loading, so starting at "/" shows that loading took the odd value as completed.
        file.write(R"({"onboarding.completed":"yes"})");
        file.close();
        ScopedLanguage language(QStringLiteral("en"));
        Launch launch(path);
        QCOMPARE(launch.router->location(), QStringLiteral("/"));
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        QApplication::setLayoutDirection(language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        // Each language has its own file, so no row starts from what another one saved.
        Launch launch(dir.filePath(language + ".json"));
        QCOMPARE(launch.screen()->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(launch.window.grab(), QStringLiteral("onboarding-%1-1.png").arg(language)));
        launch.screen()->showPage(2);
        QVERIFY(zel::test::writeScreenshot(launch.window.grab(), QStringLiteral("onboarding-%1-3.png").arg(language)));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    // Shared by all slots, so each test picks its own file name. A file that does not exist yet
    // makes a launch start at onboarding.
    QTemporaryDir dir;
};

QTEST_MAIN(OnboardingScreenTest)
#include "tst_onboarding_screen.moc"
