/*
 * Provides buttons for actions that cannot run, which show a toast with the reason when pressed.
 * The base class sets up the press handler and the dimmed tint; the two subclasses only choose the
 * texts. unavailableDownloadButton picks between them, and its null result tells the caller to
 * build a working button instead.
 */
#include "UnavailableActionButton.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/sync/ConnectivityStatus.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/ThemeColour.h"

#include <QPointer>

namespace zel {

UnavailableActionButton::UnavailableActionButton(GlassGlyph glyph, const QString &label, const QString &reason,
                                                 QWidget *parent)
    : AppIconButton(glyph, label, parent)
{
    setOnPressed([self = QPointer<UnavailableActionButton>(this), reason] {
        if (self)
            GlassToast::show(self, reason);
    });
    // The page is built before it joins the window: the label colour is the theme's
    // around the button once it shows, and again after every switch.
    ThemeColour::follow(
        this,
        [](const GlassTheme &theme) { return GlassTheme::withAlpha(theme.label, UnavailableActionButtonTokens::iconAlpha); },
        [this](const QColor &colour) { setTint(colour); });
}

// The same text serves as the button's label and as the toast's reason.
DisabledDownloadButton::DisabledDownloadButton(QWidget *parent)
    : UnavailableActionButton(GlassGlyph::download, appLocalizations().detailDownloadsComingSoon,
                              appLocalizations().detailDownloadsComingSoon, parent)
{
}

OfflineUnavailableButton::OfflineUnavailableButton(GlassGlyph glyph, const QString &label, QWidget *parent)
    : UnavailableActionButton(glyph, appLocalizations().detailOfflineUnavailableAction(label),
                              appLocalizations().detailOfflineUnavailable, parent)
{
}

UnavailableActionButton *unavailableDownloadButton(bool downloadsUnavailable, const QString &label, QWidget *parent)
{
    // Checked before connectivity, so a build without downloads says they are coming even while
    // offline, instead of suggesting that a connection would help.
    if (downloadsUnavailable)
        return new DisabledDownloadButton(parent);
    if (!demoConnectivity().online())
        return new OfflineUnavailableButton(GlassGlyph::download, label, parent);
    return nullptr;
}

}
