/*
 * Shows the sheet with the further destinations and acts on the chosen one once the sheet has
 * given its result. Each row closes the sheet with its MoreSheetChoice as an int, and show()
 * awaits that value and switches on it. Signing out takes one more step: its row opens a
 * confirmation dialog and closes the sheet only when the user agrees. The router and the sources
 * are held by reference throughout, so both must outlive the sheet and the waiting coroutine.
 */
#include "MoreSheet.h"

#include "AppShellSources.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/CountBadge.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/sheets/AppDialog.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"

#include <QPointer>

namespace zel {
namespace {

// The values travel as ints in the sheet's result, so a new one also needs a case in show().
enum class MoreSheetChoice { premium, settings, downloads, signOut };

// The tile can be destroyed while the dialog is open, so the coroutine holds a QPointer and checks
// it after the wait.
QCoro::Task<void> confirmSignOut(QPointer<GlassListTile> tile)
{
    const AppLocalizations &texts = appLocalizations();
    QList<GlassDialogAction> actions{{texts.moreSignOutCancel, false, false, false, {}},
                                     {texts.moreSignOut, true, false, true, {}}};
    auto dialog = AppDialog::show(tile, texts.moreSignOutTitle, texts.moreSignOutMessage, actions);
    const QVariant confirmed = co_await dialog;
    // A dialog that ends without a value counts as a refusal, since an invalid QVariant converts
    // to false; the sheet then stays open.
    if (tile && confirmed.toBool())
        GlassOverlayEntry::closeEnclosing(tile, int(MoreSheetChoice::signOut));
}

QWidget *buildMoreSheetContent(AppShellSources &sources)
{
    const AppLocalizations &texts = appLocalizations();
    auto *section = new GlassGroupedSection;
    section->setObjectName(QStringLiteral("moreSheet"));
    const auto addRow = [section](const QString &title, const QString &name, MoreSheetChoice choice) {
        auto *tile = new AppListTile(title);
        tile->setObjectName(name);
        QObject::connect(tile, &QAbstractButton::clicked, tile,
                         [tile, choice] { GlassOverlayEntry::closeEnclosing(tile, int(choice)); });
        section->addRow(tile);
        return tile;
    };
    // With no hasPremium source plugged in, the row is offered.
    if (!sources.hasPremium || !sources.hasPremium())
        addRow(texts.moreGoPremium, QStringLiteral("morePremium"), MoreSheetChoice::premium);
    addRow(texts.moreSettings, QStringLiteral("moreSettings"), MoreSheetChoice::settings);
    GlassListTile *downloads = addRow(texts.navDownloads, QStringLiteral("moreDownloads"), MoreSheetChoice::downloads);
    auto *badge = new CountBadge(sources.activeDownloads.value());
    badge->setObjectName(QStringLiteral("moreDownloadsBadge"));
    downloads->setTrailing(badge);
    // After the tile has shown it: no badge while nothing downloads.
    const auto follow = [badge, &sources] {
        badge->setCount(sources.activeDownloads.value());
        badge->setVisible(sources.activeDownloads.value() > 0);
    };
    // Sets the first state, as the connection below only reacts to later changes.
    follow();
    // The badge is the connection's context, so the updates stop when it is destroyed with the
    // sheet.
    QObject::connect(&sources.activeDownloads, &ChangeNotifier::changed, badge, follow);
    auto *signOut = new AppListTile(texts.moreSignOut);
    signOut->setObjectName(QStringLiteral("moreSignOut"));
    signOut->setTitleColour([](const GlassTheme &theme) { return theme.destructive; });
    QObject::connect(signOut, &QAbstractButton::clicked, signOut, [signOut] {
        startReportingFailure(confirmSignOut(signOut), QStringLiteral("sign-out confirmation"));
    });
    section->addRow(signOut);
    return section;
}

}

QCoro::Task<void> MoreSheet::show(QWidget *context, Router &router, AppShellSources &sources)
{
    // Read before the wait, so that it names the page the sheet was opened from.
    const QString from = router.location();
    auto sheet = AppBottomSheet::show(context, [&sources] { return buildMoreSheetContent(sources); },
                                      appLocalizations().moreSheetTitle);
    const QVariant chosen = co_await sheet;
    // No row was chosen. Without this check toInt() would give 0, which is the value of premium.
    if (!chosen.isValid())
        co_return;
    switch (MoreSheetChoice(chosen.toInt())) {
    case MoreSheetChoice::premium:
        router.go(QStringLiteral("/premium"));
        break;
    case MoreSheetChoice::settings:
        goOrReplace(locationWithFrom(QStringLiteral("/settings"), from));
        break;
    case MoreSheetChoice::downloads:
        goOrReplace(locationWithFrom(QStringLiteral("/downloads"), from));
        break;
    case MoreSheetChoice::signOut:
        if (sources.signOut) {
            QCoro::Task<void> signingOut = sources.signOut();
            // The start page is opened only after the sign-out has finished; an exception from it
            // leaves the coroutine before the navigation. Without a signOut source only the
            // navigation happens.
            co_await std::move(signingOut);
        }
        router.go(QStringLiteral("/"));
        break;
    }
}

}
