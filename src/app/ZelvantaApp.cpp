/*
 * Builds the application's main widget in two stages and handles what is left to do on quitting.
 * The constructor makes what needs only this widget: the layouts, the routed view and the settings
 * and activation listeners. The first show event adds what needs the top-level window, such as
 * theme, focus helpers, back input and toasts, because only then is the widget surely in its final
 * window. Optional work reaches it through the start-up slots, which are tested before each call.
 */
#include "ZelvantaApp.h"

#include "app/back/SystemBackFallbackObserver.h"
#include "app/back/SystemBackInput.h"
#include "app/routing/AppRouter.h"
#include "app/shell/Toast.h"
#include "app/shell/ToastLifetime.h"
#include "app/startup/StartupSlots.h"
#include "AppTheme.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusKeeper.h"
#include "core/focus/FocusReveal.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/DocumentTitle.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/session/MediaKeyScope.h"
#include "core/settings/SettingsService.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "features/auth/controllers/PendingIntent.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/router/RouterView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {

ZelvantaApp::ZelvantaApp(StartupSlots &hooks, QWidget *parent) : QWidget(parent), m_slots(hooks)
{
    setObjectName(QStringLiteral("zelvantaApp"));
    followLanguageSetting(appSettings());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scaffold = new GlassScaffold(this);
    outer->addWidget(scaffold);
    auto *layout = new QVBoxLayout(scaffold);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new RouterView(appRouter());
    dropPendingIntentOnLeavingSignIn(appRouter(), this);
    // The scope gets a function that returns the player, so building this widget does not itself
    // ask for one.
    layout->addWidget(new MediaKeyScope(m_view, []() -> PlaybackController & { return demoPlayback(); }, scaffold));
    // Arrow keys move focus between the controls of the routed pages.
    DpadTraversalPolicy::install(m_view);
    connect(&appSettings().root(), &ChangeNotifier::changed, this, &ZelvantaApp::applyTitle);
    // The slot is looked up at each activation, so it may be filled later; the slots are held by
    // reference and must outlive this widget.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_slots.revalidateActiveProfileCache)
            m_slots.revalidateActiveProfileCache();
    });
}

ZelvantaApp::~ZelvantaApp()
{
    // The title sink is process-wide and would otherwise stay installed after this widget.
    DocumentTitle::setSink({});
    // The back input refers to the routed view, so it is deleted here, before QWidget's destructor
    // removes the child widgets. If it is already gone the pointer is null and the delete does
    // nothing.
    delete m_backInput;
}

void ZelvantaApp::applyTitle()
{
    // window() returns the widget itself when it has no parent, and the title is then left alone.
    if (QWidget *window = this->window(); window != this)
        window->setWindowTitle(appLocalizations().appDocumentTitle);
}

void ZelvantaApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again after the window was hidden. A second run would install the helpers
    // and connections twice.
    if (m_attached)
        return;
    m_attached = true;
    QWidget *window = this->window();
    FocusKeeper::install(window);
    FocusReveal::install(window);
    followThemeSetting(*window, appSettings());
    applyTitle();
    // A title may arrive after the window has been destroyed, so the sink checks a guarded
    // pointer.
    const QPointer<QWidget> titled(window);
    DocumentTitle::setSink([titled](const QString &title) {
        if (titled)
            titled->setWindowTitle(title);
    });
    m_backInput = new SystemBackInput(window, *m_view);
    m_backFallback = std::make_unique<SystemBackFallbackObserver>();
    m_backFallback->attach(*m_backInput);
    new ToastLifetime(window, appRouter(), appSettings());
    announceRepairs(window);
}

void ZelvantaApp::announceRepairs(QWidget *window)
{
    QStringList notices;
    // A normal load adds no line. Restored settings together with a downloads notice give one
    // toast of two lines.
    switch (appPreferencesLoadOutcome()) {
    case JsonFileKeyValueStore::LoadOutcome::loaded: break;
    case JsonFileKeyValueStore::LoadOutcome::restoredFromLastGood:
        notices << appLocalizations().settingsReadFailedRestored;
        break;
    case JsonFileKeyValueStore::LoadOutcome::reset: notices << appLocalizations().settingsReadFailedReset; break;
    }
    if (m_slots.downloadsRepairNotice) {
        if (const auto downloads = m_slots.downloadsRepairNotice())
            notices << *downloads;
    }
    // One toast: a second one would take the first one's place.
    constexpr std::chrono::seconds kRepairNoticeDuration(8);
    if (!notices.isEmpty())
        appToastPresenter()(window, notices.join(QLatin1Char('\n')), kRepairNoticeDuration);
    if (m_slots.watchDownloadsNotices) {
        // Later notices may come when this function has long returned, so the callback keeps its
        // own guarded pointer and duration.
        m_slots.watchDownloadsNotices([shown = QPointer<QWidget>(window), duration = kRepairNoticeDuration](const QString &notice) {
            if (shown)
                appToastPresenter()(shown, notice, duration);
        });
    }
}

void appDetach(StartupSlots &hooks)
{
    // The preferences are flushed last, so whatever the slot puts into them is written too, and
    // also when the slot is empty.
    if (hooks.flushForAppDetach)
        hooks.flushForAppDetach();
    flushAppPreferences();
}

}
