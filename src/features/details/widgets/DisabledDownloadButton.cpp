#include "DisabledDownloadButton.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassToast.h"
#include "platform/glass/ThemeColour.h"

#include <QPointer>

namespace zel {

DisabledDownloadButton::DisabledDownloadButton(QWidget *parent)
    : AppIconButton(GlassGlyph::download, appLocalizations().detailDownloadsComingSoon, parent)
{
    setOnPressed([self = QPointer<DisabledDownloadButton>(this)] {
        if (self)
            GlassToast::show(self, appLocalizations().detailDownloadsComingSoon);
    });
    // The page is built before it joins the window: the label colour is the theme's
    // around the button once it shows, and again after every switch.
    ThemeColour::follow(
        this, [](const GlassTheme &theme) { return GlassTheme::withAlpha(theme.label, DisabledDownloadButtonTokens::iconAlpha); },
        [this](const QColor &colour) { setTint(colour); });
}

}
