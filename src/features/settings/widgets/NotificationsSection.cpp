/*
 * Shows the push notification switch, backed by the stored preference and, where there is one, a
 * push client. The preference is written first and its changed signal updates the switch, so the
 * row follows the stored state. Support is asked for in the background, and the row is marked
 * unavailable if push can't work.
 */
#include "NotificationsSection.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/platform/SettingsAvailability.h"
#include "core/utils/UncaughtErrors.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "SettingsRows.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zel {

NotificationsSection::NotificationsSection(QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    NotificationPrefs &prefs = demoNotificationPrefs();
    prefs.ensureHydrated();

    auto *section = new SettingsSection(l10n.settingsSectionNotifications);
    m_row = new SettingsToggleRow(QStringLiteral("notifications-push"), l10n.settingsPushNotifications, [this](bool on) {
        startReportingFailure(setPushEnabled(on), QStringLiteral("push switch"));
    });
    m_row->setLeadingGlyph(GlassGlyph::info);
    m_row->setValue(l10n.settingsPushSubtitle);
    m_row->setOn(prefs.enabled());
    m_row->setUnavailableReason(SettingsAvailability::reasonFor(SettingsRowId::notificationsPush, l10n));
    section->addRow(m_row);
    connect(&prefs, &ChangeNotifier::changed, this, [this, &prefs] { m_row->setOn(prefs.enabled()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section);
    // Runs last because it writes to m_row, and without a client it does so at once.
    startReportingFailure(showWhetherSupported(), QStringLiteral("push support"));
}

QCoro::Task<void> NotificationsSection::showWhetherSupported()
{
    PushNotificationClient *client = pushNotificationClient();
    // No push client runs without a service (the sample catalogue): nothing could arrive.
    if (!client) {
        m_row->setUnavailableReason(appLocalizations().settingsUnavailablePushReason);
        co_return;
    }
    QPointer<NotificationsSection> alive(this);
    auto asking = client->isSupported();
    const bool supported = co_await std::move(asking);
    // Only a negative answer is written, so a reason set in the constructor stays in place when
    // the client reports support.
    if (alive && !supported)
        m_row->setUnavailableReason(appLocalizations().settingsUnavailablePushReason);
}

QCoro::Task<void> NotificationsSection::setPushEnabled(bool enabled)
{
    NotificationPrefs &prefs = demoNotificationPrefs();
    // Stored before the client is contacted, so the choice is kept even where no client exists.
    prefs.setEnabled(enabled);
    PushNotificationClient *client = pushNotificationClient();
    if (!client)
        co_return;
    QPointer<NotificationsSection> alive(this);
    if (enabled) {
        auto registering = client->initAfterLogin();
        co_await std::move(registering);
        co_return;
    }
    auto revoking = client->revokeTokenRegistration();
    const bool revoked = co_await std::move(revoking);
    if (revoked)
        co_return;
    // The device is still registered when revoking fails, so the preference goes back to on, and
    // its changed signal moves the switch back too. This comes before the test of alive because
    // the preferences don't belong to this section; only the toast needs it.
    prefs.setEnabled(true);
    if (alive)
        GlassToast::show(this, appLocalizations().settingsPushDisableFailed, {.kind = GlassToastKind::error});
}

}
