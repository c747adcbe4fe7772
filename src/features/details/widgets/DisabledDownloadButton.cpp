#include "DisabledDownloadButton.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassTheme.h"
#include "platform/glass/GlassToast.h"

#include <QPointer>

namespace zel {

DisabledDownloadButton::DisabledDownloadButton(QWidget *parent)
    : AppIconButton(GlassGlyph::download, appLocalizations().detailDownloadsComingSoon, parent)
{
    setOnPressed([self = QPointer<DisabledDownloadButton>(this)] {
        if (self)
            GlassToast::show(self, appLocalizations().detailDownloadsComingSoon);
    });
    scopeChanged();
}

void DisabledDownloadButton::scopeChanged()
{
    AppIconButton::scopeChanged();
    QColor dimmed = GlassTheme::of(this).label;
    dimmed.setAlphaF(DisabledDownloadButtonTokens::iconAlpha);
    setTint(dimmed);
}

}
