/*
 * Builds each icon as a vector path on a square grid and paints it in one colour, centred in the
 * caller's box. The public paint function makes a key from the glyph, colour and mirroring and
 * passes GlassFaces a callback, so the path is built and stroked only when that callback runs, not
 * when a kept face is copied. Inside the callback, glyphPath supplies the outline together with a
 * flag telling whether its inside is filled, and paintGlyphPath fits the grid to the box and draws
 * it. The callback may run on the caller's painter or on one for an off-screen image, so it relies
 * on nothing but the painter and box it receives.
 */
#include "GlassGlyph.h"

#include "GlassFaces.h"

#include <QLineF>
#include <QPainterPath>

namespace zel {
namespace {

constexpr qreal grid = 24;
constexpr qreal stroke = 2;

// Returns the outline in grid units, with y growing downwards, and reports through filled whether
// the inside is painted too. The switch has no default, so a compiler can warn about a glyph
// without a case; such a value would give an empty path and draw nothing. Some cases fall through
// to share an outline, so check what runs into a case before changing or moving it.
QPainterPath glyphPath(GlassGlyph glyph, bool &filled)
{
    QPainterPath p;
    filled = false;
    switch (glyph) {
    case GlassGlyph::none:
        break;
    case GlassGlyph::close:
        p.moveTo(6, 6);
        p.lineTo(18, 18);
        p.moveTo(18, 6);
        p.lineTo(6, 18);
        break;
    case GlassGlyph::refresh:
        // Arc angles are degrees counter-clockwise from three o'clock. This one runs from 60
        // through 290 to 350, leaving a gap of 70 degrees at the upper right, and starts near
        // (15.5, 5.9), on the upright leg of the arrowhead drawn next. Without arcMoveTo, arcTo
        // would first draw a line from the current point to the start of the arc.
        p.arcMoveTo(5, 5, 14, 14, 60);
        p.arcTo(5, 5, 14, 14, 60, 290);
        p.moveTo(15.5, 4);
        p.lineTo(15.5, 7.9);
        p.lineTo(19.4, 7.9);
        break;
    case GlassGlyph::chevronBack:
        p.moveTo(15, 5);
        p.lineTo(8, 12);
        p.lineTo(15, 19);
        break;
    case GlassGlyph::chevronForward:
        p.moveTo(9, 5);
        p.lineTo(16, 12);
        p.lineTo(9, 19);
        break;
    case GlassGlyph::chevronDown:
        p.moveTo(5, 9);
        p.lineTo(12, 16);
        p.lineTo(19, 9);
        break;
    case GlassGlyph::check:
        p.moveTo(5, 12.5);
        p.lineTo(10, 17.5);
        p.lineTo(19, 7);
        break;
    case GlassGlyph::add:
        p.moveTo(12, 5);
        p.lineTo(12, 19);
        p.moveTo(5, 12);
        p.lineTo(19, 12);
        break;
    case GlassGlyph::play:
        filled = true;
        p.moveTo(8, 5);
        p.lineTo(19, 12);
        p.lineTo(8, 19);
        p.closeSubpath();
        break;
    case GlassGlyph::download:
        p.moveTo(12, 4);
        p.lineTo(12, 15);
        p.moveTo(7, 10.5);
        p.lineTo(12, 15.5);
        p.lineTo(17, 10.5);
        p.moveTo(5, 19.5);
        p.lineTo(19, 19.5);
        break;
    case GlassGlyph::error:
        p.addEllipse(QPointF(12, 12), 9, 9);
        p.moveTo(12, 7);
        p.lineTo(12, 13);
        // The round caps turn this line of 0.1 units into a dot about as wide as the stroke; info
        // and wifiOff make their dots the same way.
        p.moveTo(12, 16.5);
        p.lineTo(12, 16.6);
        break;
    case GlassGlyph::info:
        p.addEllipse(QPointF(12, 12), 9, 9);
        p.moveTo(12, 11);
        p.lineTo(12, 17);
        p.moveTo(12, 7.5);
        p.lineTo(12, 7.6);
        break;
    case GlassGlyph::inbox:
        p.moveTo(4, 13);
        p.lineTo(6.5, 5);
        p.lineTo(17.5, 5);
        p.lineTo(20, 13);
        p.lineTo(20, 19);
        p.lineTo(4, 19);
        p.closeSubpath();
        // Closing a subpath puts the current point back at the origin, so the inner lip needs its
        // own moveTo even though it begins at the corner where the outline did.
        p.moveTo(4, 13);
        p.lineTo(9, 13);
        p.lineTo(10, 15);
        p.lineTo(14, 15);
        p.lineTo(15, 13);
        p.lineTo(20, 13);
        break;
    case GlassGlyph::playlist:
        p.moveTo(4, 6);
        p.lineTo(16, 6);
        p.moveTo(4, 11);
        p.lineTo(16, 11);
        p.moveTo(4, 16);
        p.lineTo(11, 16);
        p.moveTo(15, 14);
        p.lineTo(15, 20);
        p.lineTo(20, 17);
        p.closeSubpath();
        break;
    case GlassGlyph::views:
        p.moveTo(2.5, 12);
        p.cubicTo(5, 7, 8.5, 5, 12, 5);
        p.cubicTo(15.5, 5, 19, 7, 21.5, 12);
        p.cubicTo(19, 17, 15.5, 19, 12, 19);
        p.cubicTo(8.5, 19, 5, 17, 2.5, 12);
        p.closeSubpath();
        p.addEllipse(QPointF(12, 12), 3, 3);
        break;
    case GlassGlyph::mail:
        p.addRoundedRect(QRectF(3.5, 6, 17, 12), 2, 2);
        p.moveTo(4, 7);
        p.lineTo(12, 13);
        p.lineTo(20, 7);
        break;
    case GlassGlyph::lock:
        p.addRoundedRect(QRectF(5, 11, 14, 9), 2, 2);
        p.moveTo(8, 11);
        p.lineTo(8, 8);
        // The control points lie above the curve itself: halfway along, y is (8 + 3 * 3.5 + 3 *
        // 3.5 + 8) / 8 = 4.625, so the shackle's line peaks there and not at 3.5.
        p.cubicTo(8, 3.5, 16, 3.5, 16, 8);
        p.lineTo(16, 11);
        break;
    case GlassGlyph::eye:
        p.moveTo(3, 12);
        // The two lids mirror each other about y 12. With control points at 5 and 19 they reach
        // 6.75 and 17.25, which leaves room for the pupil's ring from 9 to 15. The slashed eye
        // below repeats these numbers, so change both together.
        p.cubicTo(7, 5, 17, 5, 21, 12);
        p.cubicTo(17, 19, 7, 19, 3, 12);
        p.addEllipse(QPointF(12, 12), 3, 3);
        break;
    case GlassGlyph::eyeSlash:
        p.moveTo(3, 12);
        p.cubicTo(7, 5, 17, 5, 21, 12);
        p.cubicTo(17, 19, 7, 19, 3, 12);
        p.addEllipse(QPointF(12, 12), 3, 3);
        p.moveTo(4, 4);
        p.lineTo(20, 20);
        break;
    case GlassGlyph::star:
        filled = true;
        // Ten corners, tips and notches in turn, starting with the top tip.
        p.moveTo(12, 3);
        p.lineTo(14.6, 9.2);
        p.lineTo(21, 9.6);
        p.lineTo(16.1, 13.8);
        p.lineTo(17.6, 20.4);
        p.lineTo(12, 16.9);
        p.lineTo(6.4, 20.4);
        p.lineTo(7.9, 13.8);
        p.lineTo(3, 9.6);
        p.lineTo(9.4, 9.2);
        p.closeSubpath();
        break;
    case GlassGlyph::gear:
        p.addEllipse(QPointF(12, 12), 3, 3);
        p.addEllipse(QPointF(12, 12), 7.5, 7.5);
        for (int i = 0; i < 8; ++i) {
            // Each spoke is 10 long from the centre, and its point at 0.75 is 7.5 out, exactly on
            // the outer ring, so only the tooth beyond the ring is drawn. The first one runs from
            // (19.5, 12) to (22, 12).
            const QLineF spoke = QLineF::fromPolar(10, i * 45).translated(12, 12);
            p.moveTo(QLineF(QPointF(12, 12), spoke.p2()).pointAt(0.75));
            p.lineTo(spoke.p2());
        }
        break;
    case GlassGlyph::trash:
        p.moveTo(4, 7);
        p.lineTo(20, 7);
        p.moveTo(9, 7);
        p.lineTo(9, 4.5);
        p.lineTo(15, 4.5);
        p.lineTo(15, 7);
        p.moveTo(6, 7);
        p.lineTo(7, 20);
        p.lineTo(17, 20);
        p.lineTo(18, 7);
        break;
    case GlassGlyph::pencil:
        p.moveTo(4, 20);
        p.lineTo(5, 15.5);
        p.lineTo(16, 4.5);
        p.lineTo(19.5, 8);
        p.lineTo(8.5, 19);
        p.closeSubpath();
        break;
    case GlassGlyph::person:
        p.addEllipse(QPointF(12, 8), 4, 4);
        p.moveTo(4.5, 20);
        p.cubicTo(5, 15.5, 8, 13.5, 12, 13.5);
        p.cubicTo(16, 13.5, 19, 15.5, 19.5, 20);
        break;
    case GlassGlyph::musicNote:
        p.addEllipse(QPointF(8, 17), 3, 2.5);
        p.moveTo(11, 17);
        p.lineTo(11, 4);
        p.lineTo(18, 6);
        p.lineTo(18, 9);
        p.lineTo(11, 7.2);
        break;
    case GlassGlyph::movie:
        p.addRoundedRect(QRectF(3.5, 5, 17, 14), 2, 2);
        p.moveTo(3.5, 9);
        p.lineTo(20.5, 9);
        p.moveTo(8, 5);
        p.lineTo(10, 9);
        p.moveTo(14, 5);
        p.lineTo(16, 9);
        break;
    case GlassGlyph::wifiOff:
        // Both waves start at 135 degrees and sweep clockwise by 90 to 45, which is the top
        // quarter of their ellipses.
        p.arcMoveTo(2, 5, 20, 16, 135);
        p.arcTo(2, 5, 20, 16, 135, -90);
        p.arcMoveTo(6, 9, 12, 10, 135);
        p.arcTo(6, 9, 12, 10, 135, -90);
        p.moveTo(12, 18);
        p.lineTo(12, 18.1);
        p.moveTo(4, 4);
        p.lineTo(20, 20);
        break;
    case GlassGlyph::search:
        p.addEllipse(QPointF(10.5, 10.5), 6, 6);
        p.moveTo(15, 15);
        p.lineTo(20, 20);
        break;
    case GlassGlyph::homeFilled:
        // Only the flag differs from the plain outline below, so both states keep the same shape
        // and size when one replaces the other.
        filled = true;
        [[fallthrough]];
    case GlassGlyph::home:
        p.moveTo(4, 11);
        p.lineTo(12, 4);
        p.lineTo(20, 11);
        p.lineTo(20, 20);
        p.lineTo(4, 20);
        p.closeSubpath();
        break;
    case GlassGlyph::libraryFilled:
        filled = true;
        [[fallthrough]];
    case GlassGlyph::library:
        p.addRoundedRect(QRectF(4, 6, 16, 14), 2, 2);
        // A lone line encloses no area, so it stays a plain stroke in the filled variant as well.
        // Its lower edge is at 4.5 and the box's outer edge at 5, which keeps the two half a unit
        // apart.
        p.moveTo(6, 3.5);
        p.lineTo(18, 3.5);
        break;
    case GlassGlyph::more:
        // The stroke adds 1 to the radius of 1.6, so each dot reaches 2.6 from its centre and
        // neighbours stay 0.8 apart.
        for (const qreal x : {6.0, 12.0, 18.0})
            p.addEllipse(QPointF(x, 12), 1.6, 1.6);
        break;
    case GlassGlyph::sidebar:
        p.addRoundedRect(QRectF(3.5, 5, 17, 14), 2, 2);
        p.moveTo(9, 5);
        p.lineTo(9, 19);
        break;
    case GlassGlyph::pause:
        filled = true;
        // The outline widens filled shapes too: the bars cover 6 to 11.2 and 12.8 to 18, leaving a
        // gap of 1.6 centred on x 12.
        p.addRect(QRectF(7, 5, 3.2, 14));
        p.addRect(QRectF(13.8, 5, 3.2, 14));
        break;
    case GlassGlyph::skipPrevious:
        filled = true;
        // With the stroke added, the bar ends at x 8, which is also where the rounded tip of the
        // triangle begins, so the two just touch. The next case is the same picture mirrored about
        // x 12 (5.5 to 7 becomes 17 to 18.5); keep them in step.
        p.addRect(QRectF(5.5, 6, 1.5, 12));
        p.moveTo(18.5, 6);
        p.lineTo(9, 12);
        p.lineTo(18.5, 18);
        p.closeSubpath();
        break;
    case GlassGlyph::skipNext:
        filled = true;
        p.addRect(QRectF(17, 6, 1.5, 12));
        p.moveTo(5.5, 6);
        p.lineTo(15, 12);
        p.lineTo(5.5, 18);
        p.closeSubpath();
        break;
    case GlassGlyph::replay:
        // Runs clockwise from 120 degrees through 300, leaving the upper left open for the
        // arrowhead. The forward case mirrors it about x 12, starting at 60 and sweeping the other
        // way.
        p.arcMoveTo(4.5, 5, 15, 15, 120);
        p.arcTo(4.5, 5, 15, 15, 120, -300);
        p.moveTo(8.5, 2.5);
        p.lineTo(8.2, 6.6);
        p.lineTo(12.2, 7.2);
        break;
    case GlassGlyph::forward:
        p.arcMoveTo(4.5, 5, 15, 15, 60);
        p.arcTo(4.5, 5, 15, 15, 60, 300);
        p.moveTo(15.5, 2.5);
        p.lineTo(15.8, 6.6);
        p.lineTo(11.8, 7.2);
        break;
    case GlassGlyph::stop:
        filled = true;
        p.addRect(QRectF(6.5, 6.5, 11, 11));
        break;
    case GlassGlyph::shuffle:
        p.moveTo(4, 7);
        p.lineTo(8, 7);
        p.lineTo(16, 17);
        p.lineTo(20, 17);
        p.moveTo(4, 17);
        p.lineTo(8, 17);
        p.lineTo(16, 7);
        p.lineTo(20, 7);
        p.moveTo(17.5, 4.5);
        p.lineTo(20, 7);
        p.lineTo(17.5, 9.5);
        p.moveTo(17.5, 14.5);
        p.lineTo(20, 17);
        p.lineTo(17.5, 19.5);
        break;
    case GlassGlyph::repeatOne:
        // Adds just the digit in the middle; the arrows around it come from the case below, which
        // therefore has to append to the path and not start a new one.
        p.moveTo(11, 10.5);
        p.lineTo(12.3, 9.5);
        p.lineTo(12.3, 14.5);
        [[fallthrough]];
    case GlassGlyph::repeat:
        p.moveTo(5, 12);
        p.lineTo(5, 7.5);
        p.lineTo(19, 7.5);
        p.moveTo(16.5, 5);
        p.lineTo(19, 7.5);
        p.lineTo(16.5, 10);
        p.moveTo(19, 12);
        p.lineTo(19, 16.5);
        p.lineTo(5, 16.5);
        p.moveTo(7.5, 14);
        p.lineTo(5, 16.5);
        p.lineTo(7.5, 19);
        break;
    case GlassGlyph::volumeOff:
        // The cross takes the place of the sound waves, and the speaker itself is added by falling
        // through.
        p.moveTo(16, 9.5);
        p.lineTo(21, 14.5);
        p.moveTo(21, 9.5);
        p.lineTo(16, 14.5);
        [[fallthrough]];
    case GlassGlyph::volumeLow:
        p.moveTo(4, 9.5);
        p.lineTo(7.5, 9.5);
        p.lineTo(12, 5.5);
        p.lineTo(12, 18.5);
        p.lineTo(7.5, 14.5);
        p.lineTo(4, 14.5);
        p.closeSubpath();
        // The muted glyph arrives here as well and already has its cross on this side, so the wave
        // must be left out for it.
        if (glyph == GlassGlyph::volumeLow) {
            p.arcMoveTo(11, 8.5, 7, 7, 50);
            p.arcTo(11, 8.5, 7, 7, 50, -100);
        }
        break;
    case GlassGlyph::volumeHigh:
        // The same speaker as in volumeLow, point for point. Change both together, or the speaker
        // will jump when the glyph switches between levels.
        p.moveTo(4, 9.5);
        p.lineTo(7.5, 9.5);
        p.lineTo(12, 5.5);
        p.lineTo(12, 18.5);
        p.lineTo(7.5, 14.5);
        p.lineTo(4, 14.5);
        p.closeSubpath();
        p.arcMoveTo(11, 8.5, 7, 7, 50);
        p.arcTo(11, 8.5, 7, 7, 50, -100);
        // The outer wave spans the same angles as the inner one, 50 degrees above to 50 below
        // three o'clock, but reaches x 22 where the inner one stops at 18.
        p.arcMoveTo(9, 4.5, 13, 15, 50);
        p.arcTo(9, 4.5, 13, 15, 50, -100);
        break;
    case GlassGlyph::fullscreen:
        p.moveTo(4, 9);
        p.lineTo(4, 4);
        p.lineTo(9, 4);
        p.moveTo(15, 4);
        p.lineTo(20, 4);
        p.lineTo(20, 9);
        p.moveTo(20, 15);
        p.lineTo(20, 20);
        p.lineTo(15, 20);
        p.moveTo(9, 20);
        p.lineTo(4, 20);
        p.lineTo(4, 15);
        break;
    case GlassGlyph::fullscreenExit:
        p.moveTo(4, 9);
        p.lineTo(9, 9);
        p.lineTo(9, 4);
        p.moveTo(15, 4);
        p.lineTo(15, 9);
        p.lineTo(20, 9);
        p.moveTo(20, 15);
        p.lineTo(15, 15);
        p.lineTo(15, 20);
        p.moveTo(9, 20);
        p.lineTo(9, 15);
        p.lineTo(4, 15);
        break;
    case GlassGlyph::subtitlesOff:
        p.moveTo(3, 3);
        p.lineTo(21, 21);
        [[fallthrough]];
    case GlassGlyph::subtitles:
        p.addRoundedRect(QRectF(3, 5.5, 18, 13), 2.5, 2.5);
        p.moveTo(6.5, 12);
        p.lineTo(10.5, 12);
        p.moveTo(13, 12);
        p.lineTo(17.5, 12);
        p.moveTo(6.5, 15);
        p.lineTo(14, 15);
        break;
    case GlassGlyph::speed:
        p.arcMoveTo(3.5, 5, 17, 17, 180);
        // The upper half of a circle around (12, 13.5), drawn clockwise from left to right; the
        // needle starts at that same centre.
        p.arcTo(3.5, 5, 17, 17, 180, -180);
        p.moveTo(12, 13.5);
        p.lineTo(16, 9);
        break;
    case GlassGlyph::quality:
        p.moveTo(4, 7);
        p.lineTo(20, 7);
        p.moveTo(4, 12);
        p.lineTo(20, 12);
        p.moveTo(4, 17);
        p.lineTo(20, 17);
        // These rings are not filled, yet they look solid: the stroke leaves a hole 1.6 across,
        // and the line running through the centre is 2 thick and covers it. Moving a ring off its
        // line would open the hole.
        p.addEllipse(QPointF(9, 7), 1.8, 1.8);
        p.addEllipse(QPointF(15, 12), 1.8, 1.8);
        p.addEllipse(QPointF(8, 17), 1.8, 1.8);
        break;
    case GlassGlyph::lyrics:
        p.addRoundedRect(QRectF(3.5, 4.5, 17, 12.5), 2.5, 2.5);
        p.moveTo(7, 20);
        p.lineTo(9.5, 17);
        p.moveTo(7, 8.5);
        p.lineTo(17, 8.5);
        p.moveTo(7, 12.5);
        p.lineTo(13.5, 12.5);
        break;
    case GlassGlyph::queue:
        p.moveTo(4, 6);
        p.lineTo(16, 6);
        p.moveTo(4, 11);
        p.lineTo(16, 11);
        p.moveTo(4, 16);
        p.lineTo(11, 16);
        p.moveTo(14, 14);
        p.lineTo(20, 17);
        p.lineTo(14, 20);
        p.closeSubpath();
        break;
    case GlassGlyph::timer:
        p.addEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.moveTo(12, 13.5);
        p.lineTo(12, 9);
        p.moveTo(9.5, 3);
        p.lineTo(14.5, 3);
        break;
    case GlassGlyph::episodes:
        p.addRoundedRect(QRectF(3, 6, 13, 12), 2, 2);
        p.moveTo(19, 7);
        p.lineTo(19, 17);
        p.moveTo(21.5, 8.5);
        p.lineTo(21.5, 15.5);
        break;
    case GlassGlyph::globe:
        p.addEllipse(QPointF(12, 12), 9, 9);
        p.addEllipse(QPointF(12, 12), 4, 9);
        p.moveTo(3, 12);
        p.lineTo(21, 12);
        break;
    case GlassGlyph::share:
        p.moveTo(12, 15);
        p.lineTo(12, 3.5);
        p.moveTo(8, 7.5);
        p.lineTo(12, 3.5);
        p.lineTo(16, 7.5);
        p.moveTo(8.5, 10);
        p.lineTo(5.5, 10);
        p.lineTo(5.5, 20.5);
        p.lineTo(18.5, 20.5);
        p.lineTo(18.5, 10);
        p.lineTo(15.5, 10);
        break;
    case GlassGlyph::desktop:
        p.addRoundedRect(QRectF(3, 4.5, 18, 12), 1.5, 1.5);
        p.moveTo(12, 16.5);
        p.lineTo(12, 19.5);
        p.moveTo(8, 19.5);
        p.lineTo(16, 19.5);
        break;
    case GlassGlyph::phone:
        p.addRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
        p.moveTo(11, 18.5);
        p.lineTo(13, 18.5);
        break;
    case GlassGlyph::copy:
        p.addRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        // The sheet behind is left open where the front one covers it. Its ends stop at 5.5 and
        // the front sheet's stroke begins at 7.5, so with the round cap a gap of 1 remains and no
        // line shows through.
        p.moveTo(15.5, 5.5);
        p.lineTo(15.5, 5);
        p.quadTo(15.5, 3.5, 14, 3.5);
        p.lineTo(5, 3.5);
        p.quadTo(3.5, 3.5, 3.5, 5);
        p.lineTo(3.5, 14);
        p.quadTo(3.5, 15.5, 5, 15.5);
        p.lineTo(5.5, 15.5);
        break;
    case GlassGlyph::phoneNotched:
        p.addRoundedRect(QRectF(7, 2.5, 10, 19), 2.5, 2.5);
        p.moveTo(10.5, 5);
        p.lineTo(13.5, 5);
        break;
    case GlassGlyph::laptop:
        p.addRoundedRect(QRectF(5, 5, 14, 10), 1.5, 1.5);
        p.moveTo(2.5, 18.5);
        p.lineTo(21.5, 18.5);
        break;
    case GlassGlyph::terminal:
        p.addRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
        p.moveTo(7, 9.5);
        p.lineTo(9.5, 12);
        p.lineTo(7, 14.5);
        p.moveTo(12, 14.5);
        p.lineTo(16, 14.5);
        break;
    case GlassGlyph::devices:
        p.addRoundedRect(QRectF(2.5, 5, 13, 9), 1.5, 1.5);
        p.moveTo(9, 14);
        p.lineTo(9, 17.5);
        p.moveTo(6, 17.5);
        p.lineTo(12, 17.5);
        p.addRoundedRect(QRectF(16.5, 8, 5, 11.5), 1.2, 1.2);
        break;
    }
    return p;
}

// Fits the grid to the shorter side of the box and centres it along the longer one. The box must
// not be empty, which paint checks beforehand. The transforms apply to points in reverse order of
// the calls: for a box of 48 by 24 at the origin the scale is 1, and the grid's corner (0, 0)
// moves to (-12, -12) and then to (12, 0).
void paintGlyphPath(QPainter &painter, GlassGlyph glyph, const QRectF &box, const QColor &colour, bool mirrored)
{
    bool filled = false;
    const QPainterPath path = glyphPath(glyph, filled);
    const qreal side = std::min(box.width(), box.height());
    const qreal scale = side / grid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    // The flip happens around the box's centre because the translation to it comes first;
    // chevronBack's tip at x 8 lands where 16 would be. Flipping the painter handed to GlassFaces
    // instead would give it a negative scale, which it answers with a direct paint each time.
    painter.scale(mirrored ? -scale : scale, scale);
    painter.translate(-grid / 2, -grid / 2);
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Filled glyphs are stroked as well, in the same colour, which rounds their corners and makes
    // them 1 unit larger on each side.
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawPath(path);
    painter.restore();
}

}

namespace GlassGlyphs {

void paint(QPainter &painter, GlassGlyph glyph, const QRectF &box, const QColor &colour, bool mirrored)
{
    // Stops none before it reaches the cache, where a blank picture would take up an entry.
    if (glyph == GlassGlyph::none || box.isEmpty())
        return;
    // Stroking the outline is the expensive part; every later paint copies the result.
    const QByteArray key = GlassFaces::Key("glyph") << glyph << colour.rgba64() << mirrored;
    // The key must name everything the callback uses apart from the box, whose size and pixel
    // position draw adds itself; an input missing from it would bring back a picture made with
    // another value. Paint into faceBox, not box: for a kept face it lies near the origin of a
    // small image. Capturing by reference works because draw runs the callback before it returns,
    // if at all.
    GlassFaces::draw(painter, box, key, [&](QPainter &facePainter, const QRectF &faceBox) {
        paintGlyphPath(facePainter, glyph, faceBox, colour, mirrored);
    });
}

}

}
