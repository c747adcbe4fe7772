#include "DetailAsyncView.h"

#include "core/activity/AppActivity.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/WaitSchedule.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/states/StateViews.h"
#include "core/widgets/states/StillTryingNote.h"
#include "features/details/controllers/DetailControllerBase.h"
#include "l10n/AppLocalizations.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zel {
namespace {

struct DetailErrorTokens {
    static constexpr StateColumnMeasures measures{44, 12, 4, 0.54, 16, 120};
};

QScrollArea *detailScrollIn(QWidget *widget)
{
    return widget ? widget->findChild<QScrollArea *>(QStringLiteral("detail-scroll")) : nullptr;
}

}

DetailAsyncView::DetailAsyncView(DetailControllerBase *controller, Builders builders, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_builders(std::move(builders)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(controller, &ChangeNotifier::changed, this, &DetailAsyncView::rebuild);
    // The content marks what needs the service while it is out of reach; an error panel
    // reloads by itself when it comes back.
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, [this] {
        if (m_controller && !m_controller->isLoading() && !m_controller->error() && m_builders.hasData())
            rebuild();
    });
    rebuild();
}

void DetailAsyncView::rebuild()
{
    if (!m_controller)
        return;
    std::optional<int> offset;
    if (QScrollArea *old = detailScrollIn(m_current))
        offset = old->verticalScrollBar()->value();
    QWidget *next;
    if (m_controller->isLoading()) {
        next = loadingView();
        // Its Play comes with the content: nothing else stands in for it meanwhile.
        DpadInitialFocus::awaitControlsBehind(next);
    } else {
        m_stillTryingAt.reset();
        next = m_controller->error() || !m_builders.hasData() ? errorPanel() : m_builders.content();
        // The skeleton has no control to hold the focus, and a title may load for longer
        // than the page waits for one: what replaces it takes the focus the user has not
        // placed elsewhere.
        DpadInitialFocus::attach(next);
    }
    m_layout->addWidget(next);
    keepFocusIn(next);
    if (m_current) {
        // Later: the control that asked for the rebuild may still be on the stack.
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = next;
    if (QScrollArea *scroll = detailScrollIn(next); scroll && offset) {
        QPointer<QScrollArea> target(scroll);
        AppActivity::queue(scroll, [target, offset] {
            if (target)
                target->verticalScrollBar()->setValue(*offset);
        });
    }
}

void DetailAsyncView::keepFocusIn(QWidget *next)
{
    QWidget *focused = QApplication::focusWidget();
    if (!m_current || !focused || !m_current->isAncestorOf(focused) || focused->objectName().isEmpty())
        return;
    auto *same = next->findChild<QWidget *>(focused->objectName());
    if (!same || same->focusPolicy() == Qt::NoFocus)
        return;
    next->show();
    same->setFocus(Qt::OtherFocusReason);
}

QWidget *DetailAsyncView::loadingView()
{
    if (!m_stillTryingAt)
        m_stillTryingAt = QDeadlineTimer(waitSchedule().requestTimeout);
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_builders.skeleton(), 1);
    const std::chrono::milliseconds left(m_stillTryingAt->remainingTime());
    column->addWidget(new StillTryingNote(appLocalizations().detailLoadingStillTrying, [this] { retry(); }, left, view));
    return view;
}

void DetailAsyncView::retry()
{
    if (!m_controller)
        return;
    // A new load waits its own first request before it says it is still trying.
    m_stillTryingAt.reset();
    startReportingFailure(m_controller->retry(), QStringLiteral("detail retry"));
}

QWidget *DetailAsyncView::errorPanel()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("detail-error"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(StateViewTokens::messagePadding, StateViewTokens::messagePadding,
                               StateViewTokens::messagePadding, StateViewTokens::messagePadding);
    // A title that failed to load still leads back, as a loaded one does.
    auto *back = new AppIconButton(GlassGlyph::chevronBack, l10n.buttonBack);
    back->setObjectName(QStringLiteral("detail-back"));
    back->setMirroredInRightToLeft(true);
    back->setOnPressed([] { appBack(QStringLiteral("/")); });
    FocusTree::markChrome(back);
    column->addWidget(back, 0, Qt::AlignLeading | Qt::AlignTop);
    column->addStretch(1);
    column->addWidget(failureColumn(
        DetailErrorTokens::measures, {GlassGlyph::error, l10n.detailErrorTitle, l10n.detailErrorMessage, l10n.buttonRetry},
        [this] { retry(); },
        m_controller->error(), panel));
    column->addStretch(1);
    return panel;
}

}
