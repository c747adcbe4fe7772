// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

using namespace zel::test;

namespace {

// A temporary folder whose "runtime-<user>" belongs to another user, as a shared /tmp
// may hold one; false when this process may not give a folder away.
bool makeForeignRuntimeFolder(const QString &temporaryFolder)
{
    const passwd *user = ::getpwuid(::geteuid());
    if (!user)
        return false;
    const QString runtime = QDir(temporaryFolder).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
    constexpr uid_t kNobody = 65534;
    return QDir().mkpath(runtime) && ::chown(QFile::encodeName(runtime).constData(), kNobody, kNobody) == 0
           && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}

class RuntimeFolderTest : public QObject {
    Q_OBJECT

private slots:
    // No XDG_RUNTIME_DIR, and the folder Qt would take instead is someone else's: the
    // program starts with a private folder of its own under its data folder.
    void startsWithItsOwnRuntimeFolder()
    {
        QTemporaryDir temporary;
        if (!makeForeignRuntimeFolder(temporary.path()))
            QSKIP("giving a folder to another user needs root");
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setReturningUser();
        app.removeEnvironment("XDG_RUNTIME_DIR");
        app.setEnvironment("TMPDIR", temporary.path());
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        const QString own = app.dataPath() + "/runtime";
        constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                     | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                     | QFileDevice::ExeOther;
        QVERIFY(QFileInfo(own).isDir());
        QCOMPARE(QFileInfo(own).permissions() & kOthers, QFileDevice::Permissions());
        QCOMPARE(QDir(own).entryList({"*.lock"}, QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(app.terminate(), 0);
    }

    // Where even that folder cannot be made, the program says which folder it needed.
    void namesTheFolderItCouldNotMake()
    {
        QTemporaryDir temporary;
        if (!makeForeignRuntimeFolder(temporary.path()))
            QSKIP("giving a folder to another user needs root");
        const QString blocked = temporary.filePath("data-is-a-file");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.removeEnvironment("XDG_RUNTIME_DIR");
        app.setEnvironment("TMPDIR", temporary.path());
        app.setEnvironment("XDG_DATA_HOME", blocked);
        app.start();
        QVERIFY(QTest::qWaitFor([&] { return !app.isRunning(); }, 30'000));
        QCOMPARE(app.terminate(), 1);
        QVERIFY2(app.output().contains(QFile::encodeName(blocked + "/Zelvanta/zelvanta/runtime")), app.output().constData());
    }
};

QTEST_GUILESS_MAIN(RuntimeFolderTest)
#include "tst_runtime_folder.moc"
