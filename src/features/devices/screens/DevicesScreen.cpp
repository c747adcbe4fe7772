/*
 * Shows the signed-in devices and lets the user sign others out. The screen owns a
 * DevicesController and redraws its whole content on each changed signal, so no tile is ever
 * updated in place. A sign-out runs from the tile's button through confirmSignOut to the
 * controller, whose signals bring the new state back through rebuild. Because that replaces the
 * button that started it, focus is restored by object name and the coroutine works on its own copy
 * of the device.
 */
#include "DevicesScreen.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/DateFormatting.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/AppDialog.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/devices/controllers/DevicesController.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

struct DevicesScreenTokens {
    static constexpr int padding = 16;
    static constexpr int tileGap = 10;
    static constexpr qreal currentLabelSize = 13;
    static constexpr qreal currentLabelAlpha = 0.6;
};

// An empty name counts as none, so the tile and its sign-out label always have a text to show.
QString deviceTileName(const UserDevice &device, const AppLocalizations &l10n)
{
    return device.deviceName && !device.deviceName->isEmpty() ? *device.deviceName : QString(l10n.devicesUnknownDevice);
}

}

DevicesScreen::DevicesScreen(std::optional<QString> from, QWidget *parent)
    : QWidget(parent), m_controller(new DevicesController(this))
{
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.devicesTitle);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    // Used when the screen was opened without a "from" path. The lambda captures the string by
    // value, since it runs long after the constructor has returned.
    const QString fallback = from.value_or(QStringLiteral("/auth"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CappedPageScaffold(l10n.devicesTitle, body, [fallback] { appBack(fallback); }));
    connect(m_controller, &ChangeNotifier::changed, this, &DevicesScreen::rebuild);
    // The controller started its load in its own constructor, before the connection above existed,
    // so that first changed signal was missed and the first content has to be built by hand.
    rebuild();
}

GlassGlyph DevicesScreen::deviceGlyph(const std::optional<QString> &platform)
{
    static const QHash<QString, GlassGlyph> glyphs{
        {QStringLiteral("ios"), GlassGlyph::phoneNotched}, {QStringLiteral("android"), GlassGlyph::phone},
        {QStringLiteral("macos"), GlassGlyph::laptop},     {QStringLiteral("windows"), GlassGlyph::desktop},
        {QStringLiteral("linux"), GlassGlyph::terminal},   {QStringLiteral("web"), GlassGlyph::globe},
    };
    // The lookup is exact and case-sensitive: "ios" finds its glyph, "iOS" gets the generic one.
    return platform ? glyphs.value(*platform, GlassGlyph::devices) : GlassGlyph::devices;
}

QString DevicesScreen::deviceSubtitle(const UserDevice &device)
{
    // Collecting the known parts first keeps separators only between them: a device with a
    // platform and a date but no address reads "ios • <date>", and one with nothing known gives an
    // empty string.
    QStringList parts;
    if (device.platform && !device.platform->isEmpty())
        parts << *device.platform;
    if (device.ipAddress && !device.ipAddress->isEmpty())
        parts << *device.ipAddress;
    // Converted to local time before the date is taken, as the same instant can fall on different
    // days in UTC and at the user's place.
    if (device.lastActiveAt)
        parts << formatReleaseDate(device.lastActiveAt->toLocalTime().date(), appLocalizations());
    return parts.join(QStringLiteral(" • "));
}

// Replaces the content with the one view that fits the controller's state. The order of the
// branches matters: a load in progress is tested before a failure, and a failure before an empty
// list, so that "no devices" appears only after a load that succeeded.
void DevicesScreen::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    // Read before the old content is hidden, because hiding a focused widget takes its focus away.
    const QString focusedId = focusWidget() ? focusWidget()->objectName() : QString();
    // Rebuilt from inside a tile's own handler: the old content goes later.
    if (m_content) {
        m_body->removeWidget(m_content);
        // The deferred delete leaves the old widget alive until control is back in the event loop;
        // hiding it keeps it from showing beside its replacement meanwhile.
        m_content->hide();
        m_content->deleteLater();
    }
    QWidget *content = nullptr;
    if (!m_controller->hasRepository()) {
        content = new StatePanel(GlassGlyph::info, l10n.devicesNoBackendTitle, l10n.devicesNoBackendMessage);
    } else if (m_controller->loading() && m_controller->devices().isEmpty()) {
        // Shown only while there is nothing to list. A reload with devices already known skips
        // this branch and keeps them on screen.
        content = new QWidget;
        auto *centre = new QVBoxLayout(content);
        centre->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
    } else if (m_controller->loadFailed()) {
        // Also replaces a list loaded earlier, since this is tested before the devices are. Retry
        // clears loadFailed at once, so the panel gives way as soon as the new load starts.
        content = failurePanel({GlassGlyph::error, l10n.devicesLoadFailedTitle, l10n.devicesLoadFailedMessage,
                                l10n.devicesRetry},
                               [this] { startReportingFailure(m_controller->load(), QStringLiteral("device list load")); },
                               nullptr);
    } else if (m_controller->devices().isEmpty()) {
        content = new StatePanel(GlassGlyph::inbox, l10n.devicesEmptyTitle, l10n.devicesEmptyMessage);
    } else {
        auto *scroll = pageScrollArea(QStringLiteral("devices-scroll"));
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("devices-list"));
        SectionFocusScope::attach(list, QStringLiteral("devices-list"));
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(DevicesScreenTokens::padding, DevicesScreenTokens::padding,
                                   DevicesScreenTokens::padding, DevicesScreenTokens::padding);
        column->setSpacing(DevicesScreenTokens::tileGap);
        for (const UserDevice &device : m_controller->devices())
            column->addWidget(deviceTile(device));
        // Takes up the spare height, so a short list stays at the top with its tiles unstretched.
        column->addStretch();
        setScrollContent(scroll, list);
        content = scroll;
    }
    // Content that already carries a name keeps it; the rest gets a common one.
    content->setObjectName(content->objectName().isEmpty() ? QStringLiteral("devices-body") : content->objectName());
    m_body->addWidget(content);
    m_content = content;
    // Tiles and buttons get the same names on every rebuild, so focus on "device-sign-out-7" moves
    // to the new button of device 7. If that device is gone, nothing is found and focus is not
    // set.
    if (!focusedId.isEmpty()) {
        if (QWidget *again = content->findChild<QWidget *>(focusedId))
            again->setFocus(Qt::OtherFocusReason);
    }
}

QWidget *DevicesScreen::deviceTile(const UserDevice &device)
{
    const AppLocalizations &l10n = appLocalizations();
    const QString name = deviceTileName(device, l10n);
    auto *tile = new AppListTile(name);
    tile->setObjectName(QStringLiteral("device-") + device.deviceId);
    // The row itself takes no focus; the sign-out button is the part tagged as a focus item.
    tile->setFocusPolicy(Qt::NoFocus);
    tile->setLeadingGlyph(deviceGlyph(device.platform));
    tile->setSubtitle(deviceSubtitle(device));
    // Tested before the id, so the current device shows its label and never a sign-out button,
    // even when it has an id.
    if (device.isCurrent) {
        auto *current = new GlassLabel(l10n.devicesThisDevice, DevicesScreenTokens::currentLabelSize);
        current->setObjectName(QStringLiteral("device-current"));
        current->setAlpha(DevicesScreenTokens::currentLabelAlpha);
        tile->setTrailing(current);
    } else if (device.id) {
        // Only a device the service can name by its id can be signed out.
        auto *signOut = new AppIconButton(GlassGlyph::close, QString(l10n.devicesSignOutPrefix) + name);
        signOut->setObjectName(QStringLiteral("device-sign-out-%1").arg(*device.id));
        signOut->setStyle(AppIconButtonStyle::plain);
        signOut->setSize(AppButtonSize::small);
        SectionFocusItem::tag(signOut, signOut->objectName());
        // A device being signed out cannot be asked for again.
        if (!m_controller->isRevoking(*device.id))
            signOut->setOnPressed(
                [this, device] { startReportingFailure(confirmSignOut(device), QStringLiteral("device sign-out")); });
        // While the device is in m_revoking the button is still placed, only without a handler, so
        // the row keeps its shape and focus has a widget to return to.
        tile->setTrailing(signOut);
    }
    return tile;
}

// Takes the device by value: rebuilds during the waits can destroy the tile and the lambda that
// started this, and the coroutine must not depend on them.
QCoro::Task<void> DevicesScreen::confirmSignOut(UserDevice device)
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<DevicesScreen> alive(this);
    auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
    // The left side is awaited first, so alive is checked after the wait, when the screen may
    // already be gone.
    if (!co_await std::move(changing) || !alive)
        co_return;
    auto asking = AppDialog::show(this, l10n.devicesConfirmTitle, l10n.devicesConfirmMessage,
                                  {GlassDialogAction{.label = l10n.devicesConfirmCancel, .value = false},
                                   GlassDialogAction{.label = l10n.devicesConfirmSignOut, .destructive = true,
                                                     .isDefault = true, .value = true}});
    // An answer that carries no value converts to false and so counts as a cancel.
    const QVariant answer = co_await std::move(asking);
    if (!alive || !answer.toBool())
        co_return;
    // The list needs no update here, as the controller's changed signals already rebuild it before
    // and after the request.
    auto revoking = m_controller->revoke(device);
    const bool revoked = co_await std::move(revoking);
    // The controller is a child of this screen and dies with it, but its coroutine still returns a
    // result, so the screen has to be checked again before it can host the toast.
    if (!revoked && alive)
        GlassToast::show(this, appLocalizations().devicesSignOutFailed, {.kind = GlassToastKind::error});
}

}
