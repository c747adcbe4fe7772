// test-needs: program
// A second start of the real program while this process holds its stores: it hands its
// deep link over and ends, the holder's window comes to the front on that page, and
// nothing in the configuration or data folders changes.
#include "app/routing/AppRouter.h"
#include "app/startup/InstanceHandOver.h"
#include "core/navigation/HistoryService.h"
#include "platform/instance/SingleInstance.h"
#include "Sha256.h"

#include <QApplication>
#include <QDirIterator>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;

// initTestCase() builds a private home folder once, and the two tests that start the real program
// share it. Each of them first claims the instance in this process with a local SingleInstance, so
// the claim ends with the test and the next one can be primary again. The data-driven tests need
// neither the folders nor a second process.
class SecondStartTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function. It gives this process and the child
    // the same XDG folders, so that both look for the stores in the same place.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The folder names are the variable names in lower case, so XDG_CONFIG_HOME becomes
        // xdg_config_home. runtimeFolder() and storeChecksums() spell out the same names and must
        // change along with them.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            QVERIFY(QDir().mkpath(m_home.filePath(QString::fromLatin1(name).toLower())));
        // The XDG specification wants the runtime directory open to its owner alone (mode 0700),
        // and Qt checks the mode when it resolves that location.
        QFile::setPermissions(m_home.filePath("xdg_runtime_dir"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", m_home.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name).toLower());
            m_environment.insert(QString::fromLatin1(name), folder);
            // The child gets its folders from m_environment. This call sets them for the test
            // process too, so that QStandardPaths below resolves inside m_home and not in the home
            // of whoever runs the tests.
            qputenv(name, folder.toUtf8());
        }
        // The stores of a running program, under its own names.
        const QString organisation = QCoreApplication::organizationName();
        const QString application = QCoreApplication::applicationName();
        // The application locations of QStandardPaths contain the organisation and application
        // names, so the program's own names have to be in force while the folders are computed.
        // The test's names come back afterwards.
        QCoreApplication::setOrganizationName(QStringLiteral("Zelvanta"));
        QCoreApplication::setApplicationName(QStringLiteral("zelvanta"));
        m_storesName = SingleInstance::storesName();
        for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation}) {
            const QString folder = QStandardPaths::writableLocation(location);
            QVERIFY(QDir().mkpath(folder));
            // A file must exist in both folders beforehand, or an overwritten store could not show
            // up in the checksums. The QFile closes and flushes at the end of each pass.
            QFile store(folder + QStringLiteral("/store.json"));
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write(R"({"kept": true})");
        }
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(application);
    }

    void deepLinkAmongTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("location");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("in-app address") << QStringList{"/movie/12?player=12&t=30"} << "/movie/12?player=12&t=30";
        // An argument that is no location is passed over, and the search goes on to the next one.
        QTest::newRow("after an option") << QStringList{"--verbose", "/explore"} << "/explore";
        // A web link on the program's own origin loses its scheme and host and keeps its path and
        // query.
        QTest::newRow("shared title link") << QStringList{"https://zelvanta.example/series/7?player=7"}
                                           << "/series/7?player=7";
        QTest::newRow("other web origin") << QStringList{"https://elsewhere.example/movie/1"} << QString();
        QTest::newRow("plain http") << QStringList{"http://zelvanta.example/movie/1"} << QString();
        // Two leading slashes name a host, not a path, so a check for a leading "/" alone would
        // wrongly take this for an in-app address.
        QTest::newRow("host-relative") << QStringList{"//elsewhere.example/movie/1"} << QString();
        QTest::newRow("local file") << QStringList{"file:///etc/passwd"} << QString();
        QTest::newRow("relative path") << QStringList{"movie/1"} << QString();
        // The path alone would be accepted, as in the rows above; the fragment makes the whole
        // address refused.
        QTest::newRow("with a fragment") << QStringList{"/movie/1#x"} << QString();
    }
    void deepLinkAmongTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, location);
        // An absent result becomes an empty string here, so a row with an empty location expects
        // that no link was found.
        QCOMPARE(deepLinkLocation(arguments).value_or(QString()), location);
    }

    // A link from another program opens its page and does nothing by itself.
    void aHandedOverLinkOnlyNavigates_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("location");
        QTest::newRow("a page") << "/explore?q=fox" << "/explore?q=fox";
        // All three parameters belong to playback and are dropped, and with no query left the
        // question mark goes as well.
        QTest::newRow("playback") << "/movie/12?player=12&kind=movie&t=30" << "/movie/12";
        // Only the player parameter goes; the other one keeps its percent encoding, so %2F does
        // not turn into a slash.
        QTest::newRow("playback among other parameters") << "/series/7?from=%2Fauth&player=7" << "/series/7?from=%2Fauth";
        QTest::newRow("a reset token") << "/reset-password?email=a%40b.example&token=secret"
                                       << "/reset-password?email=a%40b.example";
        // Both profile addresses give no location at all, so a link from outside cannot even open
        // them.
        QTest::newRow("a profile") << "/profile/p2" << QString();
        QTest::newRow("the active profile") << "/profile" << QString();
    }
    void aHandedOverLinkOnlyNavigates()
    {
        QFETCH(QString, link);
        QFETCH(QString, location);
        QCOMPARE(navigationOnly(link).value_or(QString()), location);
    }

    void secondStartHandsTheDeepLinkOver()
    {
        SingleInstance instance(runtimeFolder(), m_storesName);
        QCOMPARE(instance.claim({}), SingleInstance::Outcome::primary);
        std::unique_ptr<Router> router = createAppRouter();
        HistoryService history;
        history.attach(*router);
        // takeHandedOverArguments() is given just the window and the arguments, so the history has
        // to be reachable application-wide. The pointer is to a local object and is cleared at the
        // end of the test.
        setAppHistory(&history);
        QMainWindow window;
        QWidget other;
        window.show();
        other.show();
        // The window starts minimized with another one active, so the two window checks below can
        // pass only if the hand-over restores and activates it.
        window.showMinimized();
        QApplication::setActiveWindow(&other);
        connect(&instance, &SingleInstance::argumentsReceived, &window,
                [&window](const QStringList &arguments) { takeHandedOverArguments(window, arguments); });
        // Taken once the claim, the router and the window are in place, so the comparison covers
        // just what happens from the second start on.
        const QMap<QString, QByteArray> before = storeChecksums();

        QProcess second;
        runProgram(second, {QStringLiteral("/movie/12?player=12&kind=movie")}, true);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Polled, because the child's exit does not prove that this process has already finished
        // the navigation. The player and kind parameters are gone, as in the rows for
        // navigationOnly().
        QTRY_COMPARE(router->location(), QStringLiteral("/movie/12"));
        QVERIFY(!window.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(storeChecksums(), before);
        setAppHistory(nullptr);
    }

    // A holder that does not answer still keeps a second start away from the stores.
    void unansweredStartIsRefused()
    {
        SingleInstance instance(runtimeFolder(), m_storesName);
        QCOMPARE(instance.claim({}), SingleInstance::Outcome::primary);
        const QMap<QString, QByteArray> before = storeChecksums();

        QProcess second;
        // With false the event loop does not turn while the child runs, so its request stays
        // unanswered and it has to give up with exit code 1.
        runProgram(second, {}, false);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.readAllStandardError().contains("already running"), "the refusal says why");
        QCOMPARE(storeChecksums(), before);
    }

private:
    QString runtimeFolder() const { return m_home.filePath("xdg_runtime_dir"); }

    // Serving the hand-over needs this process's event loop; a refusal is provoked by
    // waiting without it.
    void runProgram(QProcess &program, const QStringList &arguments, bool serve)
    {
        program.setProcessEnvironment(m_environment);
        program.start(QStringLiteral(ZEL_PROGRAM), arguments);
        QVERIFY(program.waitForStarted());
        if (serve) {
            // QSignalSpy::wait() runs an event loop, in which the SingleInstance of this process
            // can receive and answer the child's request.
            QSignalSpy finished(&program, &QProcess::finished);
            QVERIFY(finished.wait(60'000));
        } else {
            // waitForFinished() blocks without running the application's event loop, which leaves
            // the request lying.
            QVERIFY(program.waitForFinished(60'000));
        }
    }

    // Every file under the folders the program keeps its state in.
    QMap<QString, QByteArray> storeChecksums() const
    {
        QMap<QString, QByteArray> sums;
        for (const char *folder : {"xdg_config_home", "xdg_data_home", "xdg_cache_home"}) {
            // Hidden files count too. The full path is the key, so comparing two maps shows an
            // added or a removed file as well as a changed one.
            QDirIterator files(m_home.filePath(QString::fromLatin1(folder)), QDir::Files | QDir::Hidden,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                sums.insert(path, test::fileSha256(path));
            }
        }
        return sums;
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    // Computed under the program's names in initTestCase() and kept, because the tests claim the
    // instance under the test's own names.
    QString m_storesName;
};

QTEST_MAIN(SecondStartTest)
#include "tst_second_start.moc"
