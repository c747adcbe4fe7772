// test-needs: session-bus display
// test-runs: long, 5 rows a part
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "RunTask.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include "SettingsDamage.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace zel::test;

namespace {

const QString kPin = QStringLiteral("2468");

// Feed requests so far made for the profile.
int feedRequestsFor(const ScriptedService &service, const QString &profileId)
{
    int count = 0;
    for (const RecordedRequest &request : service.server().requests())
        count += request.path() == "/feed/home" && request.header("X-Viewing-Profile-Id") == profileId.toUtf8() ? 1 : 0;
    return count;
}

// Requests from the given one on that were made for the profile.
int requestsFor(const ScriptedService &service, const QString &profileId, qsizetype from)
{
    const QList<RecordedRequest> requests = service.server().requests();
    int count = 0;
    for (qsizetype i = from; i < requests.size(); ++i)
        count += requests[i].header("X-Viewing-Profile-Id") == profileId.toUtf8() ? 1 : 0;
    return count;
}

bool showsKidsHome(const AppState &state) { return ScriptedFamily::showsKidsHome(state); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

class KidsProfileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedService> m_service;
    std::unique_ptr<WholeApp> m_app;

    bool chooseProfile(const QString &name) { return chooseProfileByKeys(*m_app, name); }

    // Signs Sara in, reading the language, and switches to her child's profile, then
    // opens its home.
    void startAsKids(const QString &language = QStringLiteral("en"))
    {
        QVERIFY(m_service->isReady());
        ScriptedFamily::serve(*m_service);
        m_app = std::make_unique<WholeApp>(*m_service);
        m_app->setReturningUser(language);
        ScriptedFamily::setExitPin(*m_app, kPin);
        QVERIFY2(m_app->start(), m_app->output().constData());
        QVERIFY2(m_app->waitFor([this](const AppState &state) { return state.shows(shownTexts(*m_app).homeHeaderSignIn); }),
                 m_app->lastState().dump());
        QVERIFY2(signInByKeys(*m_app, *m_service), m_app->lastState().dump() + m_service->requestLog());

        QVERIFY2(chooseProfile(ScriptedFamily::kidsName), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.location() == "/profile/p2"; }),
                 m_app->lastState().dump());
        QVERIFY2(activateByKeys(*m_app, shownTexts(*m_app).navHome), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor(showsKidsHome), m_app->lastState().dump() + m_service->requestLog());
        QVERIFY(feedRequestsFor(*m_service, ScriptedFamily::kidsId) > 0);
    }

    // After a restart: the child's home, and leaving it asks for the PIN; nothing was
    // asked for the adult since the restart.
    void expectKidsHomeThenThePin(qsizetype restart)
    {
        QVERIFY2(m_app->waitFor(showsKidsHome), m_app->lastState().dump() + m_service->requestLog());
        QCOMPARE(requestsFor(*m_service, "p1", restart), 0);

        QVERIFY2(chooseProfile(ScriptedFamily::adultName), m_app->lastState().dump());
        const QString enterPin = shownTexts(*m_app).profilePinEnterTitle;
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return state.shows(enterPin); }), m_app->lastState().dump());
        QCOMPARE(requestsFor(*m_service, "p1", restart), 0);
    }

private slots:
    // Every case starts signed out: the keyring the app keeps its session in is emptied.
    void init()
    {
        clearKeyringSession();
        m_service = std::make_unique<ScriptedService>();
    }
    void cleanup()
    {
        if (m_app)
            QCOMPARE(m_app->terminate(), 0);
        m_app.reset();
        m_service.reset();
    }

    // Switching to the child's profile fetches the feed anew for it and shows nothing for
    // adults; leaving the profile asks for the exit PIN, and the right PIN lets Sara back.
    void kidsHomeThenLeavingAsksForThePin_data() { addLanguageRows(); }
    void kidsHomeThenLeavingAsksForThePin()
    {
        QFETCH(QString, language);
        startAsKids(language);
        const AppLocalizations &texts = shownTexts(*m_app);
        QVERIFY2(chooseProfile(ScriptedFamily::adultName), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return state.shows(texts.profilePinEnterTitle); }),
                 m_app->lastState().dump());
        QVERIFY2(walkTo(*m_app, Control::named("pin-digit-1")), m_app->lastState().dump());
        m_app->type(kPin);
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.location() == "/profile/p1"; }),
                 m_app->lastState().dump());
        const int adultFeeds = feedRequestsFor(*m_service, "p1");
        QVERIFY2(activateByKeys(*m_app, texts.navHome), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.shows(ScriptedFamily::adultTitle); }),
                 m_app->lastState().dump());
        QVERIFY(feedRequestsFor(*m_service, "p1") > adultFeeds);
    }

    // A restart (SIGTERM, as closing the desktop session sends) leaves the child on their
    // profile: nothing is asked for the adult, and leaving still needs the PIN.
    void aRestartStaysOnTheKidsProfile()
    {
        startAsKids();
        QCOMPARE(m_app->terminate(), 0);
        const qsizetype restart = m_service->server().requests().size();
        QVERIFY2(m_app->start(), m_app->output().constData());
        QVERIFY2(m_app->waitFor(showsKidsHome), m_app->lastState().dump() + m_service->requestLog());
        QVERIFY(requestsFor(*m_service, ScriptedFamily::kidsId, restart) > 0);
        QCOMPARE(requestsFor(*m_service, "p1", restart), 0);

        QVERIFY2(chooseProfile(ScriptedFamily::adultName), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.shows("Enter PIN"); }), m_app->lastState().dump());
        QCOMPARE(requestsFor(*m_service, "p1", restart), 0);
    }

    // Whatever happens to the settings file between two runs (a byte changed, the last
    // byte lost, a byte appended, the file emptied or deleted), the child starts on their
    // profile and leaving it still needs the PIN; the settings come back from their last
    // good copy, and the user is told.
    void damagedOrDeletedSettingsKeepTheKidsProfile_data()
    {
        zel::test::addSettingsDamageRows();
    }
    void damagedOrDeletedSettingsKeepTheKidsProfile()
    {
        QFETCH(QString, damage);
        startAsKids();
        QCOMPARE(m_app->terminate(), 0);
        QVERIFY(zel::test::damageSettingsFile(m_app->preferencesPath(), damage, ":\"" + ScriptedFamily::kidsId.toUtf8() + '"', 2));

        const qsizetype restart = m_service->server().requests().size();
        QVERIFY2(m_app->start(), m_app->output().constData());
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return state.shows("Your settings file was damaged; your settings as last saved were restored.");
                 }),
                 m_app->lastState().dump());
        expectKidsHomeThenThePin(restart);
    }

    // The lock goes with the session the keychain keeps, not with the files beside the
    // settings: whatever happens to them between two runs (the config folder deleted as
    // the README's "start again" does, both files deleted, the copy of the lock a folder
    // or damaged while the settings are gone), the session comes back and with it the
    // child's profile; the adult's is never opened without the PIN.
    void theLockComesBackWithTheSession_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("loss");
        for (const char *language : {"en", "fa"}) {
            for (const char *loss : {"config folder deleted", "both files deleted", "lock copy a folder", "lock copy damaged"})
                QTest::addRow("%s %s", language, loss) << QString::fromLatin1(language) << QString::fromLatin1(loss);
        }
    }
    void theLockComesBackWithTheSession()
    {
        QFETCH(QString, language);
        QFETCH(QString, loss);
        startAsKids(language);
        QCOMPARE(m_app->terminate(), 0);
        const QFileInfo preferences(m_app->preferencesPath());
        const QString lockCopy = preferences.dir().filePath(QStringLiteral("kept-apart.json"));
        QVERIFY(QFile::exists(lockCopy));
        if (loss == QLatin1String("config folder deleted")) {
            QDir config = preferences.dir();
            QVERIFY(config.cdUp() && config.removeRecursively());
        } else {
            QVERIFY(QFile::remove(preferences.filePath()) && QFile::remove(lockCopy));
            if (loss == QLatin1String("lock copy a folder"))
                QVERIFY(QDir().mkpath(lockCopy));
            else if (loss == QLatin1String("lock copy damaged"))
                QVERIFY(writeFile(lockCopy, R"({"values":{"profile.active_by_account":{}},"sha256":"0"})"));
        }

        const qsizetype restart = m_service->server().requests().size();
        QVERIFY2(m_app->start(), m_app->output().constData());
        const auto onboarding = [](const AppState &state) { return focusIs(state, "onboarding-skip"); };
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return onboarding(state) || showsKidsHome(state); }),
                 m_app->lastState().dump() + m_service->requestLog());
        if (onboarding(m_app->lastState()))
            m_app->press({"Return"});
        expectKidsHomeThenThePin(restart);
        QVERIFY(QTest::currentTestFailed() || keyringKidsLock().has_value());
    }

    // The keychain's copy of the lock damaged between two runs (a write cut short): with
    // the files still Sara's, they hold; with the config folder gone as well, no copy is
    // believed and the child's profile is chosen again from the list. Either way the
    // child's home opens, the adult's is never asked for, and no request names a profile
    // the account does not have.
    void aDamagedKeychainLockOpensTheKidsProfile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("filesLost");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s files kept", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s files lost", language) << QString::fromLatin1(language) << true;
        }
    }
    void aDamagedKeychainLockOpensTheKidsProfile()
    {
        QFETCH(QString, language);
        QFETCH(bool, filesLost);
        startAsKids(language);
        QCOMPARE(m_app->terminate(), 0);
        QVERIFY(keyringKidsLock().has_value());
        zel::KeychainSecureStore keyring = appKeyring();
        runTask(keyring.write(QLatin1String(zel::kKidsLockKeychainKey), QStringLiteral("{\"values\":")));
        if (filesLost) {
            QDir config = QFileInfo(m_app->preferencesPath()).dir();
            QVERIFY(config.cdUp() && config.removeRecursively());
        }

        const qsizetype restart = m_service->server().requests().size();
        QVERIFY2(m_app->start(), m_app->output().constData());
        const auto onboarding = [](const AppState &state) { return focusIs(state, "onboarding-skip"); };
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return onboarding(state) || showsKidsHome(state); }),
                 m_app->lastState().dump() + m_service->requestLog());
        if (onboarding(m_app->lastState()))
            m_app->press({"Return"});
        QVERIFY2(m_app->waitFor(showsKidsHome), m_app->lastState().dump() + m_service->requestLog());
        QCOMPARE(requestsFor(*m_service, "p1", restart), 0);
        QVERIFY2(requestsFor(*m_service, "locked", restart) == 0, m_service->requestLog().constData());
        if (!filesLost)
            expectKidsHomeThenThePin(restart);
        // The lock is kept again, naming the child's profile.
        QVERIFY(m_app->waitFor([](const AppState &) {
            const std::optional<QString> lock = keyringKidsLock();
            return lock && lock->contains("\"" + ScriptedFamily::kidsId + "\"");
        }));
    }

    // Signing every device out is the account's business: the child meets the PIN, and
    // without it nothing is sent.
    void signingEveryDeviceOutAsksForThePin()
    {
        startAsKids();
        QVERIFY2(activateByKeys(*m_app, "Profile")
                     && m_app->waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 m_app->lastState().dump());
        QVERIFY2(activateByKeys(*m_app, "Sign out of all devices"), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.shows("Enter PIN"); }), m_app->lastState().dump());
        m_app->press({"Escape"});
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return !state.shows("Enter PIN") && state.location() == "/auth" && state.shows("Switch profile");
                 }),
                 m_app->lastState().dump());
        for (const RecordedRequest &request : m_service->server().requests())
            QVERIFY2(request.path() != "/auth/logout", m_service->requestLog().constData());
    }

    // A PIN given for a profile page that then fails to load serves that visit only:
    // coming back to the page later asks for it again.
    void aPinForAFailedProfilePageIsAskedAgain()
    {
        startAsKids();
        QVERIFY2(chooseProfile(ScriptedFamily::adultName), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.shows("Enter PIN"); }), m_app->lastState().dump());
        m_service->server().enqueue("/profiles", ScriptedResponse::json(R"({"message":"Server error."})", 500));
        QVERIFY2(walkTo(*m_app, Control::showing("1")),
                 m_app->lastState().dump());
        m_app->type(kPin);
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return state.location() == "/profile/p1" && state.shows("Couldn't load profiles. Try again.");
                 }),
                 m_app->lastState().dump());
        QVERIFY2(activateByKeys(*m_app, "Home"), m_app->lastState().dump());
        QVERIFY2(m_app->waitFor(showsKidsHome), m_app->lastState().dump());
        m_app->press({"Escape"});
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return state.location() == "/profile/p1" && state.shows("Enter PIN");
                 }),
                 m_app->lastState().dump() + m_service->requestLog());
    }
};

QTEST_GUILESS_MAIN(KidsProfileTest)
#include "tst_kids_profile.moc"
