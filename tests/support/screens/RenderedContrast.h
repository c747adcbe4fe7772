#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>

class QWidget;

namespace zel::test {

// Contrast as readers perceive it (relative luminance of sRGB), from 1 to 21.
double contrastRatio(QRgb a, QRgb b);

// What a part of a picture shows over its background: the background is the colour most
// of the part has, the ink the strongest of what differs from it. Anti-aliased edges are
// left out by measuring the ink at a high percentile of its contrast, not at its mean.
struct InkMeasure {
    bool textured = false; // no colour covers enough of the part to be its background
    int inkPixels = 0;
    QRgb background = 0;
    double ratio = 1.0;
};
InkMeasure measureInk(const QImage &picture, const QRegion &part);

// One visible text, icon or control whose drawn pixels do not stand out enough.
struct ContrastFault {
    QString what;
    double ratio = 1.0;
    double needed = 0;
    QRect box; // in the window
};

struct ContrastReport {
    int measured = 0;
    QList<ContrastFault> faults;
};

// How much the 2-wide border a focus frame draws 4 outside a control stands out from
// the same pixels unfocused, along the middle fifth of its top and bottom edges (a
// capsule's sides and most of its length are round). Each column takes its strongest
// pixel of the four at the edge, so that a border drawn a pixel in or out is still
// measured; the tenth percentile of the columns counts, so that a faint tint or a frame
// on one edge alone does not pass. The control's box is in the pictures' coordinates.
double focusFrameContrast(const QImage &unfocused, const QImage &focused, const QRect &control);

// Every text, icon and control shown in the area (the window, or a layer open in it),
// measured on the window's picture: text needs 4.5:1 (3:1 when large), icons and icon
// controls 3:1. A part over an image (or a picture the control paints), or disabled,
// is not measured.
ContrastReport contrastIn(QWidget *area);

// Keeps the window's picture and enlarged crops of the faults under the screenshots
// folder, named after the context, and says what the faults are in one line each.
QString describeAndKeep(const QList<ContrastFault> &faults, QWidget *window, const QString &context);

}
