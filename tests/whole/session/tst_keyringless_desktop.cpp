// test-needs: session-bus display
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace zel::test;

namespace {

// A session bus of the test's own on which no keyring answers: either the bus has none
// it could start, or the one it starts never comes up (its command connects to the bus
// and watches it, but never takes the keyring's name, so the start stays pending).
class KeyringlessBus {
public:
    explicit KeyringlessBus(bool keyringNeverComesUp)
    {
        const QString socket = m_dir.filePath(QStringLiteral("bus"));
        m_address = QStringLiteral("unix:path=") + socket;
        QString services;
        if (keyringNeverComesUp) {
            services = QStringLiteral("<servicedir>%1</servicedir>").arg(m_dir.path());
            write(QStringLiteral("org.freedesktop.secrets.service"),
                  QStringLiteral("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/usr/bin/dbus-monitor --address %1\n")
                      .arg(m_address));
        }
        write(QStringLiteral("bus.conf"),
              QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>%1</listen>%2"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                  .arg(m_address, services));
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--config-file=") + m_dir.filePath(QStringLiteral("bus.conf"))});
        // It prints its address once it listens.
        m_ready = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(30000);
    }
    ~KeyringlessBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    bool isReady() const { return m_ready; }
    const QString &address() const { return m_address; }

private:
    void write(const QString &name, const QString &text)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_daemon;
    bool m_ready = false;
};

}

class KeyringlessDesktopTest : public QObject {
    Q_OBJECT

private slots:
    // A desktop without a keyring: the program comes up without waiting on it, and a
    // sign-in is refused with the reason and what to do, before the credentials are
    // sent (the session would have nowhere to be kept but plain text).
    void signInSaysThereIsNoKeyring_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("keyringNeverComesUp");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s none", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s never comes up", language) << QString::fromLatin1(language) << true;
        }
    }
    void signInSaysThereIsNoKeyring()
    {
        QFETCH(QString, language);
        QFETCH(bool, keyringNeverComesUp);
        KeyringlessBus bus(keyringNeverComesUp);
        QVERIFY(bus.isReady());
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser(language);
        app.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        const zel::AppLocalizations &texts = zel::appLocalizationsFor(language);

        QElapsedTimer started;
        started.start();
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        qInfo("home with its sign-in button after %lld ms", static_cast<long long>(started.elapsed()));

        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.authErrorNoKeyring); }),
                 app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY(!app.lastState().shows(texts.authErrorLoginFailed));
        QCOMPARE(app.lastState().location(), QStringLiteral("/login"));
        QCOMPARE(service.server().count("/auth/login"), 0);
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(KeyringlessDesktopTest)
#include "tst_keyringless_desktop.moc"
