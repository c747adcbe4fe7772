#pragma once

#include <QPainterPath>
#include <QStringView>

namespace zel {

// Reads SVG path data of the commands M, L, H, V, C, S and Z (upper case absolute,
// lower case relative to the current point) into a painter path. Numbers may carry a
// sign, a fraction and an exponent and need no separator ("-.15.3"). Pairs after a
// move continue as lines. Reading stops at the first token it does not understand.
QPainterPath parseSvgPathData(QStringView data);

}
