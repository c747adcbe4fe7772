#pragma once

#include <QByteArray>
#include <QTest>

// The picture's two paths, for the tests that must hold on both.
namespace zel::test {

// Forces the picture's path (ZEL_VIDEO_PATH) for the pictures made while it lives.
class ScopedVideoPath {
public:
    explicit ScopedVideoPath(const QByteArray &path) : m_before(qgetenv("ZEL_VIDEO_PATH")), m_wasSet(qEnvironmentVariableIsSet("ZEL_VIDEO_PATH"))
    {
        qputenv("ZEL_VIDEO_PATH", path);
    }
    ~ScopedVideoPath()
    {
        if (m_wasSet)
            qputenv("ZEL_VIDEO_PATH", m_before);
        else
            qunsetenv("ZEL_VIDEO_PATH");
    }
    ScopedVideoPath(const ScopedVideoPath &) = delete;
    ScopedVideoPath &operator=(const ScopedVideoPath &) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};

// A row per path of the picture, in the column "path": the tests of the picture hold on both.
inline void addVideoPathRows()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("gl") << QByteArray("gl");
    QTest::newRow("software") << QByteArray("software");
}

}
