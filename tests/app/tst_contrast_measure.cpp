#include "RenderedContrast.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace zel::test;

namespace {

constexpr QSize pictureSize(80, 40);
// What a made-up control draws: one short stroke well inside the part, a small share
// of it, as a word's strokes are of a wide button.
void drawStroke(QImage &picture, QRgb ink, bool antialiased)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setPen(QPen(QColor::fromRgb(ink), 3.4));
    painter.drawLine(QPointF(25.3, 20.5), QPointF(55.3, 20.5));
}

QImage plain(QRgb background)
{
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(background);
    return picture;
}

// A focused field: a white fill inside an anti-aliased accent border, with one short,
// thin word in it, so that the border's inner fringe outnumbers the word's pixels.
QImage focusedField(QRgb ink)
{
    QImage picture = plain(qRgb(0xF2, 0xF3, 0xF7));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x92, 0x14, 0xAE), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1), 12.3, 12.3);
    painter.setPen(QPen(QColor::fromRgb(ink), 1.3));
    painter.drawLine(QPointF(36.2, 20.4), QPointF(43.7, 20.4));
    return picture;
}

// A gentle left-to-right shading, as a translucent surface over a gradient shows.
QImage shaded(int from, int to)
{
    QImage picture(pictureSize, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        const int level = from + (to - from) * x / (picture.width() - 1);
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixel(x, y, qRgb(level, level, level));
    }
    return picture;
}

}

// The measure that the screen contrast test relies on, on pictures whose answer is known.
class ContrastMeasureTest : public QObject {
    Q_OBJECT

private slots:
    void knownColoursGiveKnownRatios_data()
    {
        QTest::addColumn<QRgb>("a");
        QTest::addColumn<QRgb>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << qRgb(0, 0, 0) << qRgb(255, 255, 255) << 21.0;
        QTest::newRow("same colour") << qRgb(30, 80, 200) << qRgb(30, 80, 200) << 1.0;
        QTest::newRow("the grey that just passes on white") << qRgb(0x76, 0x76, 0x76) << qRgb(255, 255, 255) << 4.54;
        QTest::newRow("order does not matter") << qRgb(255, 255, 255) << qRgb(0x76, 0x76, 0x76) << 4.54;
        QTest::newRow("white on the light green") << qRgb(255, 255, 255) << qRgb(0x34, 0xC7, 0x59) << 2.22;
    }
    void knownColoursGiveKnownRatios()
    {
        QFETCH(QRgb, a);
        QFETCH(QRgb, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    void inkIsReadAgainstWhatIsBehindIt_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QRgb>("ink");
        QTest::addColumn<bool>("antialiased");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<double>("ratio"); // 1: nothing drawn stands out
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        const QRgb faint = qRgb(0xE0, 0xE0, 0xE0);
        QTest::newRow("black on white") << plain(white) << black << false << white << 21.0;
        QTest::newRow("anti-aliased edges do not dilute it") << plain(white) << black << true << white << 21.0;
        QTest::newRow("passing grey") << plain(white) << qRgb(0x76, 0x76, 0x76) << true << white << 4.54;
        QTest::newRow("faint placeholder") << plain(white) << faint << true << white << contrastRatio(faint, white);
        QTest::newRow("light text on the dark page")
            << plain(qRgb(0x07, 0x09, 0x0E)) << qRgb(0xED, 0xE4, 0xEE) << true << qRgb(0x07, 0x09, 0x0E)
            << contrastRatio(qRgb(0xED, 0xE4, 0xEE), qRgb(0x07, 0x09, 0x0E));
        QTest::newRow("nothing drawn") << plain(white) << white << false << white << 1.0;
        // Shadings: their commonest band (0xF0 to 0xFF) is the background;
        // the rest of them differs from it and runs out to the edge.
        QTest::newRow("a faint shading alone") << shaded(0xEC, 0xFF) << white << false << qRgb(0xF8, 0xF8, 0xF8) << 1.0;
        QTest::newRow("a shading behind black") << shaded(0xD8, 0xFF) << black << true << qRgb(0xF7, 0xF7, 0xF7)
                                                << contrastRatio(black, qRgb(0xF7, 0xF7, 0xF7));
    }
    void aFieldsBorderIsNotInk()
    {
        const QRgb text = qRgb(0x1E, 0x1A, 0x20);
        const InkMeasure measure = measureInk(focusedField(text), QRegion(QRect(QPoint(0, 0), pictureSize)));
        QVERIFY(qGray(measure.background) >= 250);
        QVERIFY2(measure.ratio > contrastRatio(text, qRgb(255, 255, 255)) * 0.9, qPrintable(QString::number(measure.ratio)));
    }

    void inkIsReadAgainstWhatIsBehindIt()
    {
        QFETCH(QImage, picture);
        QFETCH(QRgb, ink);
        QFETCH(bool, antialiased);
        QFETCH(QRgb, background);
        QFETCH(double, ratio);
        if (ratio > 1.0)
            drawStroke(picture, ink, antialiased);
        const InkMeasure measure = measureInk(picture, QRegion(picture.rect()));
        QVERIFY(!measure.textured);
        QVERIFY2(qAbs(qRed(measure.background) - qRed(background)) <= 2, qPrintable(QString::number(qRed(measure.background))));
        QVERIFY2(qAbs(measure.ratio - ratio) < 0.05, qPrintable(QString::number(measure.ratio)));
    }

    // A picture has no one background: it is not measured.
    void aPictureIsTextured()
    {
        QImage picture(pictureSize, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, random.generate() | 0xFF000000);
        QVERIFY(measureInk(picture, QRegion(picture.rect())).textured);
    }

    // A control that paints pictures on a plain page (a carousel's cards, dimmed or not):
    // the pictures are no ink, so it is read as over an image; a filled word-sized box is.
    void aPaintedPictureIsNoInk_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("textured");
        QTest::newRow("a card of artwork") << QSizeF(120, 70) << true;
        QTest::newRow("a word-sized fill") << QSizeF(40, 12) << false;
    }
    void aPaintedPictureIsNoInk()
    {
        QFETCH(QSizeF, box);
        QFETCH(bool, textured);
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(qRgb(0x0A, 0x0A, 0x0F));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(QPointF(100 - box.width() / 2, 60 - box.height() / 2), box);
        QLinearGradient gradient(card.topLeft(), card.bottomRight());
        gradient.setColorAt(0, QColor(0x0F, 0x25, 0x20));
        gradient.setColorAt(1, QColor(0x1D, 0x3A, 0x34));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(card, 8.3, 8.3);
        painter.end();
        const InkMeasure measure = measureInk(picture, QRegion(picture.rect()));
        QCOMPARE(measure.textured, textured);
        if (!textured)
            QVERIFY(measure.ratio > 1.0);
    }
};

QTEST_MAIN(ContrastMeasureTest)
#include "tst_contrast_measure.moc"
