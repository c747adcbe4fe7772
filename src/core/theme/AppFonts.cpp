/*
 * Loads the bundled font faces from Qt resources and picks the interface font by exact language
 * code.
 */
#include "AppFonts.h"

#include <QDebug>
#include <QFontDatabase>

namespace zel {

bool registerAppFonts()
{
    bool allLoaded = true;
    for (const auto *path : {":/assets/fonts/Vazirmatn-Regular.ttf", ":/assets/fonts/Vazirmatn-Bold.ttf"}) {
        // A failed face is logged and the loop goes on, so the other one still gets loaded.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0) {
            qWarning() << "fonts: cannot load" << path;
            allLoaded = false;
        }
    }
    return allLoaded;
}

std::optional<QString> vazirmatnFontFamilyFor(const QString &languageCode)
{
    if (languageCode == u"fa")
        return QString::fromUtf16(kVazirmatnFamily);
    return std::nullopt;
}

}
