#pragma once

#include "core/theme/GlassTier.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "platform/glass/painting/GlassTheme.h"
#include "PlayerFixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace zel::test {

// The full player on an item, in a window that provides the app's theme of one
// brightness, as the app's window does, in a language.
struct ThemedPlayerWindow {
    PlayerFixture fixture;
    QWidget page;
    PlayerOverlay *overlay = nullptr;

    ThemedPlayerWindow(const MediaItem &item, const QString &language, GlassBrightness brightness) : fixture(language)
    {
        GlassTheme::provide(&page, kAppGlassTier.theme(brightness));
        fixture.play(item);
        runTask(fixture.overlay.open());
        overlay = new PlayerOverlay(&fixture.controller, &fixture.overlay, &page);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
        page.resize(960, 720);
        page.show();
        QApplication::setActiveWindow(&page);
    }
};

// Rows of both languages in both themes: "en light", "en dark", "fa light", "fa dark".
inline void addLanguageAndThemeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<GlassBrightness>("brightness");
    for (const char *language : {"en", "fa"}) {
        QTest::addRow("%s light", language) << QString::fromLatin1(language) << GlassBrightness::light;
        QTest::addRow("%s dark", language) << QString::fromLatin1(language) << GlassBrightness::dark;
    }
}

}
