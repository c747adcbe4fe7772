// The media the tests play is made by ffmpeg once per build and shared: a fixture made
// after the first finds its file without running ffmpeg, every fixture holds a copy of
// its own, and makers that start side by side end with the same whole file.
#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace zel;
using namespace zel::test;

namespace {

using Made = std::function<QStringList(MediaFixtures &)>;

// Gives empty bytes both for an empty file and for one that can't be opened, so two missing files
// would compare equal; the tests check for content before they trust a comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for the scope and puts back what it was.
class ScopedVariable {
public:
    // The old value and whether it existed are read in the initialiser list, before the body
    // overwrites the variable.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_saved(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        // An unset variable and one set to nothing both read back as empty bytes, so only this
        // flag tells whether to restore or remove.
        if (m_was)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char *m_name;
    QByteArray m_saved;
    bool m_was;
};

}

Q_DECLARE_METATYPE(Made)

class MediaFixturesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each data row, so no row finds media that an earlier one made.
        m_build = std::make_unique<QTemporaryDir>();
        QVERIFY(m_build->isValid());
        m_testFolder = std::make_unique<ScopedVariable>("ZEL_TEST_TMP", m_build->path().toUtf8());
    }

    void cleanup()
    {
        // The variable goes back first, so it never names a folder that is already deleted.
        m_testFolder.reset();
        m_build.reset();
    }

    void aLaterFixtureNeedsNoFfmpeg_data()
    {
        QTest::addColumn<Made>("made");
        QTest::newRow("one file") << Made([](MediaFixtures &media) { return QStringList{media.audioFile()}; });
        QTest::newRow("subtitles written first")
            << Made([](MediaFixtures &media) { return QStringList{media.videoWithSubtitles()}; });
        QTest::newRow("cut from the made file")
            << Made([](MediaFixtures &media) { return QStringList{media.truncatedFile()}; });
        QTest::newRow("several files") << Made([](MediaFixtures &media) { return media.hlsAudioSegments(); });
    }

    void aLaterFixtureNeedsNoFfmpeg()
    {
        QFETCH(Made, made);
        MediaFixtures first;
        const QStringList firstFiles = made(first);
        // A maker that yields an empty path fails here, before its result serves as the reference.
        QVERIFY(!firstFiles.isEmpty() && !firstFiles.contains(QString()));

        // Set only after the first fixture has made its files; from here a program looked up
        // through PATH is not found. The old PATH returns on leaving the function, also when a
        // check fails early.
        const ScopedVariable noTools("PATH", "/nonexistent");
        MediaFixtures later;
        const QStringList laterFiles = made(later);
        QCOMPARE(laterFiles.size(), firstFiles.size());
        for (qsizetype index = 0; index < laterFiles.size(); ++index) {
            // A path straight into the shared folder would fail here, even with the right content.
            QCOMPARE(QFileInfo(laterFiles[index]).dir(), QDir(later.directory()));
            QVERIFY(!contentOf(laterFiles[index]).isEmpty());
            QCOMPARE(contentOf(laterFiles[index]), contentOf(firstFiles[index]));
        }
    }

    void eachFixtureHoldsACopyOfItsOwn()
    {
        MediaFixtures cut;
        MediaFixtures kept;
        const QByteArray whole = contentOf(kept.audioFile());
        QVERIFY(!whole.isEmpty());
        QFile file(cut.audioFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Cuts the file in place: if 1000 bytes become 500 here, both fixtures below must still
        // read 1000.
        QVERIFY(file.resize(whole.size() / 2));
        file.close();

        MediaFixtures later;
        QCOMPARE(contentOf(later.audioFile()), whole);
        QCOMPARE(contentOf(kept.audioFile()), whole);
    }

    void makersSideBySideEndWithOneWholeFile()
    {
        MediaFixtures left;
        MediaFixtures right;
        QString leftFile;
        QString rightFile;
        // The lambda writes rightFile by reference on the other thread, so it is read only after
        // wait() returns.
        std::unique_ptr<QThread> other(QThread::create([&] { rightFile = right.pcmAudioFile(); }));
        other->start();
        leftFile = left.pcmAudioFile();
        QVERIFY(other->wait());

        QVERIFY(!leftFile.isEmpty() && !rightFile.isEmpty());
        QCOMPARE(contentOf(leftFile), contentOf(rightFile));
        // One finished result and nothing half-made left beside it.
        const QStringList shared = QDir(m_build->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(shared.size(), 1);
        // The single entry is itself a folder, and a leftover partial file in it would make the
        // count 2.
        QCOMPARE(QDir(m_build->filePath(shared.first())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> m_build;
    std::unique_ptr<ScopedVariable> m_testFolder;
};

QTEST_GUILESS_MAIN(MediaFixturesTest)
#include "tst_media_fixtures.moc"
