/*
 * Shows one child widget at a time: a loading indicator, a failure message with a button, or the
 * finished screen. The constructor and retry() first show a state and then start load(), a
 * coroutine that records the outcome and calls showState() again. showState() chooses the widget
 * from the failure flag and from a set of loaded labels kept for the whole process, so a later
 * page with a label already in the set skips loading and builds its screen at once.
 */
#include "DeferredRoute.h"

#include "base/ProcessServices.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"

#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include "core/widgets/buttons/AppButton.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"

namespace zel {
namespace {

struct DeferredRouteTokens {
    static constexpr int indicatorSize = 28;
    static constexpr int padding = 24;
    static constexpr int gap = 16;
    static constexpr int retryWidth = 120;
    static constexpr int reloadWidth = 160;
    static constexpr qreal messageSize = 15;
    // From this many failures on, the page offers a reload rather than a retry.
    static constexpr int failuresBeforeReload = 2;
};

QSet<QString> &loadedLabels()
{
    return ProcessServices::get([] { return std::make_unique<QSet<QString>>(); });
}

}

DeferredRoute::DeferredRoute(QString label, Loader loader, Builder builder, RouteState state, QWidget *parent)
    : QWidget(parent),
      m_label(std::move(label)),
      m_loader(std::move(loader)),
      m_builder(std::move(builder)),
      m_state(std::move(state)),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    showState();
    if (!isLoaded(m_label))
        load();
}

bool DeferredRoute::isLoaded(const QString &label) { return loadedLabels().contains(label); }

void DeferredRoute::setRouteState(const RouteState &state)
{
    // The state is kept even while no screen exists, because showState() hands it to the builder;
    // a navigation during loading is not lost.
    m_state = state;
    if (auto *aware = dynamic_cast<RouteAware *>(m_screen.data()))
        aware->setRouteState(state);
}

QCoro::Task<void> DeferredRoute::load()
{
    // The page can be destroyed while the loader is awaited. The label and the loader are
    // therefore copied into the coroutine, and no member may be touched after the co_await until
    // self has been checked.
    QPointer<DeferredRoute> self(this);
    const QString label = m_label;
    const Loader loader = m_loader;
    bool loaded = false;
    try {
        co_await loader();
        loaded = true;
    } catch (...) {
        // Any failure, whatever its type, leaves the page on its error state.
    }
    // This comes before the check of self, so a part that finishes after its page has closed still
    // counts as loaded.
    if (loaded)
        loadedLabels().insert(label);
    if (!self)
        co_return;
    if (!loaded) {
        ++m_failures;
        m_failed = true;
    }
    showState();
}

void DeferredRoute::retry()
{
    // Only the flag is cleared, not m_failures: the first failure gives 1 and offers a retry, the
    // second gives 2, reaches failuresBeforeReload and offers the reload.
    m_failed = false;
    showState();
    load();
}

void DeferredRoute::showState()
{
    // The old content may hold the very button whose handler is running retry(), so it is hidden
    // now and deleted only once control is back in the event loop.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // m_screen is set only here, so it stays null through loading and failure.
    if (isLoaded(m_label))
        m_content = m_screen = m_builder(m_state);
    else
        m_content = m_failed ? buildFailure() : buildLoading();
    m_layout->addWidget(m_content);
    m_content->show();
}

QWidget *DeferredRoute::buildLoading()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    auto *indicator = new GlassActivityIndicator(DeferredRouteTokens::indicatorSize / 2.0, box);
    indicator->setObjectName(QStringLiteral("deferred-loading"));
    indicator->setAccessibleName(appLocalizations().deferredLoadingSemantic);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    return box;
}

QWidget *DeferredRoute::buildFailure()
{
    const AppLocalizations &l10n = appLocalizations();
    const bool offerReload = m_failures >= DeferredRouteTokens::failuresBeforeReload;

    auto *box = new QWidget(this);
    auto *outer = new QVBoxLayout(box);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(DeferredRouteTokens::padding, DeferredRouteTokens::padding,
                               DeferredRouteTokens::padding, DeferredRouteTokens::padding);
    column->setSpacing(DeferredRouteTokens::gap);
    outer->addStretch();
    outer->addLayout(column);
    outer->addStretch();

    auto *message = new GlassLabel(offerReload ? l10n.deferredReloadMessage : l10n.deferredLoadFailed,
                                   DeferredRouteTokens::messageSize, QFont::Normal, box);
    message->setObjectName(QStringLiteral("deferred-message"));
    message->setAlignment(Qt::AlignCenter);
    message->setLines(GlassLabel::Lines::wrap);
    column->addWidget(message);

    // There is no page to reload on the desktop: reloading loads the part again.
    auto *action = new AppButton(offerReload ? l10n.deferredReloadButton : l10n.deferredRetryButton, box);
    action->setObjectName(offerReload ? QStringLiteral("deferred-reload") : QStringLiteral("deferred-retry"));
    action->setLeadingGlyph(GlassGlyph::refresh);
    action->setMinWidth(offerReload ? DeferredRouteTokens::reloadWidth : DeferredRouteTokens::retryWidth);
    if (offerReload)
        action->setStyle(AppButtonStyle::primary);
    action->setOnPressed([this] { retry(); });
    column->addWidget(action, 0, Qt::AlignHCenter);
    return box;
}

}
