#pragma once

#include <QString>
#include <QStringView>

namespace zel {

// A count in the short compact form of the language, as the counts of the text tables
// show it: English 1.2K, 12K, 1M; Persian ۱٫۲ هزار (a no-break space before the unit).
// Below ten of a unit (thousands, millions, ...) one decimal is kept, rounded half away
// from zero; from ten on whole numbers. A count that rounds up to the next magnitude
// moves to it (999,999 gives 1M).
QString compactNumber(qint64 count, QStringView languageCode);

// A number as its shortest round-trip decimal, always with a fraction: 1.25 gives
// "1.25", 1 gives "1.0". Latin digits in every language.
QString shortestDecimal(double value);

}
