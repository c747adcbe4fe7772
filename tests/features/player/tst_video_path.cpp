// How the picture picks its path, and the buffer the software path draws into.
#include "features/player/widgets/video/PictureBuffer.h"
#include "features/player/widgets/video/VideoPath.h"
#include "VideoPaths.h"

#include <QTest>

using namespace zel;

Q_DECLARE_METATYPE(zel::VideoPath)

class TestVideoPath : public QObject {
    Q_OBJECT
private slots:
    void pathByRenderer_data();
    void pathByRenderer();
    void forcedPath_data();
    void forcedPath();
    void bufferKeptFromFrameToFrame();
};

void TestVideoPath::pathByRenderer_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<VideoPath>("path");
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << VideoPath::software;
    QTest::newRow("softpipe") << QByteArray("softpipe") << VideoPath::software;
    QTest::newRow("swrast") << QByteArray("Mesa DRI swrast") << VideoPath::software;
    QTest::newRow("upper case") << QByteArray("LLVMPIPE") << VideoPath::software;
    QTest::newRow("no OpenGL") << QByteArray() << VideoPath::software;
    QTest::newRow("blank") << QByteArray("  ") << VideoPath::software;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << VideoPath::gl;
    QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)") << VideoPath::gl;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1650/PCIe/SSE2") << VideoPath::gl;
    QTest::newRow("virgl") << QByteArray("virgl (AMD Radeon)") << VideoPath::gl;
}

void TestVideoPath::pathByRenderer()
{
    QFETCH(QByteArray, renderer);
    QFETCH(VideoPath, path);
    QCOMPARE(videoPathForRenderer(renderer), path);
}

void TestVideoPath::forcedPath_data()
{
    QTest::addColumn<QByteArray>("forced");
    QTest::addColumn<VideoPath>("path");
    QTest::newRow("gl") << QByteArray("gl") << VideoPath::gl;
    QTest::newRow("software") << QByteArray("software") << VideoPath::software;
}

void TestVideoPath::forcedPath()
{
    QFETCH(QByteArray, forced);
    QFETCH(VideoPath, path);
    const test::ScopedVideoPath scope(forced);
    QCOMPARE(chosenVideoPath(), path);
}

void TestVideoPath::bufferKeptFromFrameToFrame()
{
    PictureBuffer buffer;
    QVERIFY(buffer.image().isNull());
    // A width whose rows are not a multiple of 64 bytes by themselves.
    QImage &first = buffer.imageOfSize(QSize(301, 170), 1.0);
    QCOMPARE(first.size(), QSize(301, 170));
    QCOMPARE(first.format(), QImage::Format_RGB32);
    QCOMPARE(first.pixel(150, 85), qRgb(0, 0, 0));
    QCOMPARE(reinterpret_cast<quintptr>(buffer.pixels()) % 64, quintptr(0));
    QCOMPARE(buffer.stride() % 64, 0);
    QVERIFY(buffer.stride() >= 301 * 4);
    const uchar *const pixels = buffer.pixels();
    QCOMPARE(static_cast<const QImage &>(first).constBits(), pixels);

    // The next frame at the same size is drawn into the same memory, and what it holds
    // stays until the frame is drawn.
    first.setPixel(10, 10, qRgb(255, 0, 0));
    QImage &again = buffer.imageOfSize(QSize(301, 170), 1.0);
    QCOMPARE(static_cast<const uchar *>(buffer.pixels()), pixels);
    QCOMPARE(static_cast<const QImage &>(again).constBits(), pixels);
    QCOMPARE(again.pixel(10, 10), qRgb(255, 0, 0));

    // A new size or ratio: an image of that size, black, at that ratio.
    QImage &larger = buffer.imageOfSize(QSize(640, 360), 2.0);
    QCOMPARE(larger.size(), QSize(640, 360));
    QCOMPARE(larger.devicePixelRatio(), 2.0);
    QCOMPARE(larger.pixel(10, 10), qRgb(0, 0, 0));
    QCOMPARE(static_cast<const QImage &>(larger).constBits(), static_cast<const uchar *>(buffer.pixels()));

    // Nothing to draw into at no size.
    QVERIFY(buffer.imageOfSize(QSize(0, 360), 1.0).isNull());
}

QTEST_MAIN(TestVideoPath)
#include "tst_video_path.moc"
