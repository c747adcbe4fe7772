#include "RenderedContrast.h"

#include "core/focus/FocusFrameOverlay.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/GlassSemantics.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace zel::test {

namespace {

constexpr double textNeeds = 4.5;
constexpr double largeTextNeeds = 3.0;
constexpr double iconNeeds = 3.0;
// A colour covering less of a part than this is no background: the part is over an image.
constexpr double backgroundShare = 0.2;
// Contrast with the background below which a pixel is part of it: a gradient's shades
// or noise, not something drawn over it.
constexpr double inkThreshold = 1.15;
// Neighbouring pixels closer than this belong to one smooth stretch (a gradient, a fill).
constexpr double smoothStep = 1.1;
// A smooth stretch this large inside a part is no word or icon but a picture the control
// paints (artwork, or the placeholder standing in for it): the part is over an image.
constexpr qsizetype pictureArea = 64 * 64;
// The ink's contrast is read among its strongest pixels, past the anti-aliased edges.
constexpr double inkPercentile = 0.9;
// Enough of a control's box must be its own to measure it rather than its children.
constexpr double ownShare = 0.3;
// A control cut by the edge of its scrolling view, or mostly covered, is read where the
// user scrolls it into view whole.
constexpr double shownShare = 0.5;

// The linear light of each 8-bit sRGB channel value: a screen measures millions of
// pixels, so the power curve is worked out once per value.
std::array<double, 256> linearChannels()
{
    std::array<double, 256> linear{};
    for (int value = 0; value < 256; ++value) {
        const double c = value / 255.0;
        linear[value] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return linear;
}

double luminance(QRgb colour)
{
    static const std::array<double, 256> linear = linearChannels();
    return 0.2126 * linear[qRed(colour)] + 0.7152 * linear[qGreen(colour)] + 0.0722 * linear[qBlue(colour)];
}

// On an RGB32 picture (measureInk converts to it) a pixel is read straight from its line.
QRgb pixelOf(const QImage &picture, int x, int y)
{
    return reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x];
}

// Large text: 24 px, or 18.66 px in bold.
bool isLarge(const QFont &font)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return pixels >= 24 || (font.weight() >= QFont::Bold && pixels >= 18.66);
}

bool isFocusRing(const QWidget *widget)
{
    return widget->inherits("zel::FocusFrameOverlay");
}

// A button whose word is a label inside it (a brand button with its logo and word) is
// read at that label; an icon button whose icon lies under a picture inside it (the
// account button with the user's avatar) shows that picture.
bool showsThroughAChild(QAbstractButton *button)
{
    const QPoint middle = button->rect().center();
    for (QWidget *child : button->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(button) || isFocusRing(child))
            continue;
        if (auto *label = qobject_cast<GlassLabel *>(child); label && label->text() == button->text())
            return true;
        if (child->parentWidget() == button && child->geometry().contains(middle)
            && !qobject_cast<GlassLabel *>(child))
            return true;
    }
    return false;
}

struct Target {
    QWidget *widget = nullptr;
    double needed = 0;
    bool mustInk = false; // it has something to draw, so drawing nothing visible is a fault
};

// What the widget draws and how much contrast that needs, or nothing to measure.
std::optional<Target> targetOf(QWidget *widget)
{
    if (auto *label = qobject_cast<GlassLabel *>(widget)) {
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        return Target{widget, isLarge(label->textFont()) ? largeTextNeeds : textNeeds, true};
    }
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        if (field->text().isEmpty() && field->placeholderText().isEmpty())
            return std::nullopt;
        return Target{widget, isLarge(field->font()) ? largeTextNeeds : textNeeds, true};
    }
    if (qobject_cast<GlassGlyphView *>(widget))
        return Target{widget, iconNeeds, true};
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && showsThroughAChild(button))
        return std::nullopt;
    // A field's action buttons and the kit's icon buttons show only their icon: their text
    // is their name. An onboarding page dot is a non-text indicator (the page itself and
    // the wider current dot say where the reader is), judged as an icon.
    if (qobject_cast<QToolButton *>(widget) || widget->inherits("zel::AppIconButton")
        || widget->inherits("zel::OnboardingPageDot"))
        return Target{widget, iconNeeds, true};
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return Target{widget, button->text().isEmpty() || isLarge(button->font()) ? iconNeeds : textNeeds, true};
    // Other kit controls and pills that paint their own text or icon.
    auto *semantics = dynamic_cast<GlassSemantics *>(widget);
    if (!semantics || semantics->semanticsLabel().trimmed().isEmpty())
        return std::nullopt;
    switch (semantics->semanticsRole()) {
    case QAccessible::StaticText:
    case QAccessible::Heading:
        return Target{widget, textNeeds, false};
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::ScrollBar:
    case QAccessible::Graphic:
    case QAccessible::Animation:
    // A sheet or dialog is measured by what it holds: its own part is the dimmed page.
    case QAccessible::Dialog:
        return std::nullopt;
    default:
        return Target{widget, iconNeeds, false};
    }
}

// What is drawn over the widget by the widgets stacked above it (later siblings of it and
// of each of its ancestors), in window coordinates: the mini player, a sheet's footer,
// the floating downloads button, a toast.
QRegion coveredAbove(QWidget *widget, QWidget *window)
{
    QRegion covered;
    for (QWidget *child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        QWidget *parent = child->parentWidget();
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings[i]);
            if (above && above->isVisible() && !above->isWindow() && !isFocusRing(above))
                covered += QRect(above->mapTo(window, QPoint(0, 0)), above->size());
        }
    }
    return covered;
}

// The part of the window the widget paints itself and shows: what it draws, less its
// visible children and what is stacked above it.
QRegion ownPart(QWidget *widget, QWidget *window, const QRegion &covered)
{
    QRegion own = widget->visibleRegion();
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !isFocusRing(child))
            own -= child->geometry();
    return own.translated(widget->mapTo(window, QPoint(0, 0))) - covered;
}

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

QString nameOf(QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<GlassLabel *>(widget))
        text = label->text();
    else if (auto *field = qobject_cast<QLineEdit *>(widget))
        text = field->text().isEmpty() ? QStringLiteral("placeholder ") + field->placeholderText() : field->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
        text = button->text();
    else if (auto *semantics = dynamic_cast<GlassSemantics *>(widget))
        text = semantics->semanticsLabel();
    return QStringLiteral("%1 \"%2\" «%3»")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(40));
}

}

double contrastRatio(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

InkMeasure measureInk(const QImage &image, const QRegion &part)
{
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    InkMeasure measure;
    // The background: the coarse colour bin most pixels fall in, then their mean.
    std::array<int, 4096> bins{};
    const auto binOf = [](QRgb p) { return (qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | qBlue(p) >> 4; };
    const QRegion inside = part & picture.rect();
    qint64 total = 0;
    for (const QRect &rect : inside)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++bins[binOf(pixelOf(picture, x, y))];
                ++total;
            }
    if (total == 0)
        return measure;
    const int bin = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    if (bins[bin] < total * backgroundShare) {
        measure.textured = true;
        return measure;
    }
    qint64 sum[3] = {0, 0, 0};
    for (const QRect &rect : inside)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (const QRgb p = pixelOf(picture, x, y); binOf(p) == bin) {
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                }
    measure.background = qRgb(int(sum[0] / bins[bin]), int(sum[1] / bins[bin]), int(sum[2] / bins[bin]));
    // Ink: what differs from the background, less what runs smoothly out to the part's
    // edge (the page around a round control, a gradient under a translucent field, the
    // control's own hairline or border, with its anti-aliased fringe): a drawn text or
    // icon sits inside and stands apart by a sharp edge. When nothing is left inside,
    // everything that differs counts.
    const QRect box = inside.boundingRect();
    const auto at = [&box](int x, int y) { return size_t(y - box.top()) * size_t(box.width()) + size_t(x - box.left()); };
    std::vector<double> ratioAt(size_t(box.width()) * size_t(box.height()), 0.0); // 0: not in the part
    for (const QRect &rect : inside)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                ratioAt[at(x, y)] = contrastRatio(pixelOf(picture, x, y), measure.background);
    const auto isInk = [&](int x, int y) { return box.contains(x, y) && ratioAt[at(x, y)] > inkThreshold; };
    const auto inPart = [&](int x, int y) { return box.contains(x, y) && ratioAt[at(x, y)] > 0; };
    // Each ink pixel's smooth stretch, and whether that stretch runs out to the edge.
    std::vector<int> stretchOf(ratioAt.size(), -1);
    QList<QList<QPoint>> stretches;
    QList<bool> outward;
    constexpr std::array<QPoint, 4> steps{QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)};
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!isInk(x, y) || stretchOf[at(x, y)] >= 0)
                continue;
            // One smooth stretch of ink: neighbours joined by small steps of colour.
            const int id = int(stretches.size());
            QList<QPoint> stretch{QPoint(x, y)};
            stretchOf[at(x, y)] = id;
            bool reachesEdge = false;
            for (qsizetype i = 0; i < stretch.size(); ++i) {
                const QPoint p = stretch[i];
                for (const QPoint &step : steps) {
                    const QPoint q = p + step;
                    if (!inPart(q.x(), q.y())) {
                        reachesEdge = true;
                        continue;
                    }
                    if (!isInk(q.x(), q.y()) || stretchOf[at(q.x(), q.y())] >= 0
                        || contrastRatio(pixelOf(picture, p.x(), p.y()), pixelOf(picture, q.x(), q.y())) >= smoothStep)
                        continue;
                    stretchOf[at(q.x(), q.y())] = id;
                    stretch << q;
                }
            }
            stretches << stretch;
            outward << reachesEdge;
        }
    // The anti-aliased fringe of what runs out to the edge (the inner side of a field's
    // border) goes with it: a stretch touching it where it is fainter than its neighbour.
    const auto fringesOutward = [&](const QList<QPoint> &stretch) {
        for (const QPoint &p : stretch)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    if (!box.contains(q) || stretchOf[at(q.x(), q.y())] < 0)
                        continue;
                    if (outward[stretchOf[at(q.x(), q.y())]] && ratioAt[at(q.x(), q.y())] > ratioAt[at(p.x(), p.y())])
                        return true;
                }
        return false;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype id = 0; id < stretches.size(); ++id)
            if (!outward[id] && fringesOutward(stretches[id]))
                outward[id] = grew = true;
    }
    for (qsizetype id = 0; id < stretches.size(); ++id)
        if (!outward[id] && stretches[id].size() >= pictureArea) {
            measure.textured = true;
            return measure;
        }
    QList<double> all;
    QList<double> inner;
    for (qsizetype id = 0; id < stretches.size(); ++id)
        for (const QPoint &p : std::as_const(stretches[id])) {
            all << ratioAt[at(p.x(), p.y())];
            if (!outward[id])
                inner << ratioAt[at(p.x(), p.y())];
        }
    QList<double> &ratios = inner.size() >= 3 ? inner : all;
    measure.inkPixels = int(all.size());
    if (ratios.size() < 3)
        return measure;
    const auto percentile = ratios.begin() + qsizetype(inkPercentile * double(ratios.size() - 1));
    std::nth_element(ratios.begin(), percentile, ratios.end());
    measure.ratio = *percentile;
    return measure;
}

ContrastReport contrastIn(QWidget *area)
{
    QWidget *window = area->window();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ContrastReport report;
    QList<QWidget *> widgets = area->findChildren<QWidget *>();
    widgets.prepend(area);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->width() < 4 || widget->height() < 4
            || isFocusRing(widget))
            continue;
        const std::optional<Target> target = targetOf(widget);
        if (!target)
            continue;
        const QRegion covered = coveredAbove(widget, window);
        const QRegion own = ownPart(widget, window, covered);
        const qint64 shown = areaOf(widget->visibleRegion().translated(widget->mapTo(window, QPoint(0, 0))) - covered);
        if (own.isEmpty() || shown < qint64(widget->width()) * widget->height() * shownShare
            || (!target->mustInk && areaOf(own) < shown * ownShare))
            continue;
        const InkMeasure ink = measureInk(picture, own);
        if (ink.textured || (!target->mustInk && ink.inkPixels < 3))
            continue;
        ++report.measured;
        if (ink.ratio < target->needed)
            report.faults << ContrastFault{nameOf(widget), ink.ratio, target->needed, own.boundingRect()};
    }
    return report;
}

QString describeAndKeep(const QList<ContrastFault> &faults, QWidget *window, const QString &context)
{
    const QImage picture = window->grab().toImage();
    QString file = context;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    zel::test::writeScreenshot(picture, QStringLiteral("contrast-%1.png").arg(file));
    QStringList lines;
    for (qsizetype i = 0; i < faults.size(); ++i) {
        const ContrastFault &fault = faults[i];
        const QRect box = fault.box.adjusted(-4, -4, 4, 4) & picture.rect();
        zel::test::writeScreenshot(
            picture.copy(box).scaled(box.size() * 4), QStringLiteral("contrast-%1-%2.png").arg(file).arg(i));
        lines << QStringLiteral("%1: %2:1, needs %3:1 at %4,%5")
                     .arg(fault.what)
                     .arg(fault.ratio, 0, 'f', 2)
                     .arg(fault.needed, 0, 'f', 1)
                     .arg(fault.box.x())
                     .arg(fault.box.y());
    }
    return lines.join(u'\n');
}

double focusFrameContrast(const QImage &unfocused, const QImage &focused, const QRect &control)
{
    const QRect ring = control.adjusted(-FocusFrameTokens::outset, -FocusFrameTokens::outset,
                                        FocusFrameTokens::outset, FocusFrameTokens::outset);
    std::vector<double> ratios;
    for (int x = ring.left() + 2 * ring.width() / 5; x <= ring.right() - 2 * ring.width() / 5; ++x) {
        for (const auto &[edge, inward] : {std::pair{ring.top(), 1}, std::pair{ring.bottom(), -1}}) {
            double strongest = 1;
            for (int depth = 0; depth < 4; ++depth) {
                const QPoint p(x, edge + inward * depth);
                strongest = std::max(strongest, contrastRatio(focused.pixel(p), unfocused.pixel(p)));
            }
            ratios.push_back(strongest);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios.at(ratios.size() / 10);
}

}
