/*
 * Builds the loading, empty and error states of a page and swaps them in as its task goes on. A
 * failure is first classed as offline or not, which picks the texts; then a column or panel is
 * built from them and handed to reloadWhenItCanSucceed. That class is settled once, when the state
 * is built, and later changes of connectivity do not rewrite the texts. AsyncView holds one
 * content widget at a time, and its loading view gains a retry note when the first request has
 * taken too long.
 */
#include "StateViews.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/network/ApiException.h"
#include "core/network/ConnectionFailure.h"
#include "core/network/NetworkException.h"
#include "core/sync/WaitSchedule.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/sync/OfflineMiss.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/ButtonStrings.h"
#include "FailureReload.h"
#include "StillTryingNote.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/router/Router.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {

using Tokens = StateViewTokens;

namespace {

class StateIcon final : public QWidget {
public:
    StateIcon(GlassGlyph glyph, qreal size, QWidget *parent) : QWidget(parent), m_glyph(glyph)
    {
        setFixedSize(qCeil(size), qCeil(size));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint and not stored, so a repaint picks up the theme in
        // force at that moment.
        GlassGlyphs::paint(painter, m_glyph, rect(), GlassTheme::withAlpha(GlassTheme::of(this).onSurface, Tokens::iconAlpha));
    }

private:
    GlassGlyph m_glyph{};
};

}

StateColumn::StateColumn(const StateColumnMeasures &measures, GlassGlyph glyph, const QString &title, const QString &message,
                         std::function<void()> onRetry, const QString &retryLabel, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Given more height than it needs, the column stays together in the middle.
    layout->addStretch();
    layout->addWidget(new StateIcon(glyph, measures.iconSize, this), 0, Qt::AlignHCenter);
    layout->addSpacing(measures.gapAfterIcon);
    auto *titleLabel = new GlassLabel(title, Tokens::titleSize, QFont::DemiBold, this);
    titleLabel->setLines(GlassLabel::Lines::wrap);
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    layout->addSpacing(measures.gapAfterTitle);
    auto *messageLabel = new GlassLabel(message, Tokens::messageSize, QFont::Normal, this);
    messageLabel->setLines(GlassLabel::Lines::wrap);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setAlpha(measures.messageAlpha);
    // Hiding the label takes away its own height only; gapAfterTitle is a separate layout item and
    // stays.
    messageLabel->setVisible(!message.isEmpty());
    layout->addWidget(messageLabel);
    // A button needs both a handler and a label. With either one missing, m_retry stays null and
    // retryButton() answers nullptr.
    if (onRetry && !retryLabel.isEmpty()) {
        layout->addSpacing(measures.retryGap);
        auto *retry = new AppRetryButton(std::move(onRetry), this);
        retry->setLabel(retryLabel);
        retry->setFixedWidth(measures.retryWidth);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        m_retry = retry;
    }
    layout->addStretch();
}

// Works on the layout the constructor installed, which has to stay a QVBoxLayout ending in a
// stretch. With a retry button it holds nine items, so end is 8: the gap goes in at 8, the button
// at 9, and the stretch moves to 10. Without one it holds seven and the same sum works. A further
// button lands below the earlier ones.
QWidget *StateColumn::addSecondaryButton(GlassGlyph glyph, const QString &label, std::function<void()> onPressed)
{
    auto *button = new AppButton(label, this);
    button->setLeadingGlyph(glyph);
    button->setStyle(AppButtonStyle::plain);
    button->setOnPressed(std::move(onPressed));
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Before the closing stretch.
    const int end = column->count() - 1;
    column->insertSpacing(end, Tokens::actionGap);
    column->insertWidget(end + 1, button, 0, Qt::AlignHCenter);
    return button;
}

bool failedOffline(std::exception_ptr failure)
{
    const bool offline = !demoConnectivity().online();
    if (!failure)
        return offline;
    // The type behind an exception_ptr can only be learnt by throwing it again. An OfflineMiss
    // counts as offline even when the status says online, while a failure of an unrelated type
    // does not count even when the status says offline.
    try {
        std::rethrow_exception(failure);
    } catch (const OfflineMiss &) {
        return true;
    } catch (const NetworkException &) {
        return offline;
    } catch (...) {
        return false;
    }
}

namespace {

FailureTexts offlineTexts(const FailureTexts &pageTexts)
{
    const AppLocalizations &l10n = appLocalizations();
    // Only the retry label is taken from the page, so a page that gives none has no retry button
    // offline either.
    return {GlassGlyph::wifiOff, l10n.stateOfflineTitle, l10n.stateOfflineMessage, pageTexts.retryLabel};
}

// The offline state, or the page's own texts with a message that says who failed.
FailureTexts shownFailureTexts(const FailureTexts &pageTexts, const std::exception_ptr &failure, bool offline)
{
    if (offline)
        return offlineTexts(pageTexts);
    FailureTexts texts = pageTexts;
    // Without a failure there is nothing to tell apart, and the page's own message stands.
    if (failure)
        texts.message = loadFailureMessage(failure, pageTexts.message);
    return texts;
}

// Names the state and adds the way to Downloads.
void finishOfflineState(StateColumn &column)
{
    column.setObjectName(QStringLiteral("state-offline"));
    QWidget *button = column.addSecondaryButton(GlassGlyph::download, appLocalizations().stateOfflineDownloads, [] {
        // The current location is read when the button is pressed, not when the state is built, so
        // the way back matches where the user is then. The lambda captures nothing, so it does not
        // depend on the column's lifetime.
        const Router *router = appHistory().router();
        goOrReplace(locationWithFrom(QStringLiteral("/downloads"), router ? router->location() : QStringLiteral("/")));
    });
    button->setObjectName(QStringLiteral("state-offline-downloads"));
}

}

StateColumn *failureColumn(const StateColumnMeasures &measures, const FailureTexts &texts, std::function<void()> onRetry,
                           std::exception_ptr failure, QWidget *parent)
{
    const bool offline = failedOffline(failure);
    const FailureTexts shown = shownFailureTexts(texts, failure, offline);
    // onRetry is copied here and moved only in the last call, because the button and the automatic
    // reload each need their own. Moving it earlier would leave the other with an empty function.
    auto *column = new StateColumn(measures, shown.glyph, shown.title, shown.message, onRetry, shown.retryLabel, parent);
    if (offline)
        finishOfflineState(*column);
    reloadWhenItCanSucceed(column, std::move(onRetry), failure);
    return column;
}

StatePanel *failurePanel(const FailureTexts &texts, std::function<void()> onRetry, std::exception_ptr failure,
                         StatePanelVariant variant, QWidget *parent)
{
    const bool offline = failedOffline(failure);
    const FailureTexts shown = shownFailureTexts(texts, failure, offline);
    // Follows the same steps as failureColumn, except that the offline name and button go to the
    // column inside the panel, while the reload is tied to the panel itself.
    auto *panel = new StatePanel(shown.glyph, shown.title, shown.message, onRetry, shown.retryLabel, variant, parent);
    if (offline)
        finishOfflineState(*panel->column());
    reloadWhenItCanSucceed(panel, std::move(onRetry), failure);
    return panel;
}

StatePanel::StatePanel(GlassGlyph glyph, const QString &title, const QString &message, std::function<void()> onRetry,
                       const QString &retryLabel, StatePanelVariant variant, QWidget *parent)
    : QWidget(parent)
{
    const bool card = variant == StatePanelVariant::card;
    auto *outer = new QVBoxLayout(this);
    if (card)
        outer->setContentsMargins(Tokens::cardOuterPadding, Tokens::cardOuterPadding, Tokens::cardOuterPadding,
                                  Tokens::cardOuterPadding);
    else
        outer->setContentsMargins(Tokens::compactOuterHorizontal, Tokens::compactOuterVertical,
                                  Tokens::compactOuterHorizontal, Tokens::compactOuterVertical);
    m_surface = new GlassSurface(GlassShape::superellipse(card ? Tokens::cardRadius : Tokens::compactRadius),
                                 GlassStyle::filled, this);
    const int padding = card ? Tokens::cardPadding : Tokens::compactPadding;
    // The surface carries the padding, so the inner layout adds no margins of its own.
    m_surface->setPadding(QMargins(padding, padding, padding, padding));
    auto *inner = new QVBoxLayout(m_surface);
    inner->setContentsMargins(0, 0, 0, 0);
    m_column = new StateColumn(card ? Tokens::card : Tokens::compact, glyph, title, message, std::move(onRetry),
                               retryLabel, m_surface);
    inner->addWidget(m_column);
    // The card keeps its natural height, centred in whatever height the page gives.
    outer->addWidget(m_surface, 0, Qt::AlignVCenter);
}

DemoNote::DemoNote(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A widget hidden explicitly stays hidden when its parent is shown, and the surrounding layout
    // gives it no room.
    if (text.isEmpty()) {
        setVisible(false);
        return;
    }
    auto *label = new GlassLabel(text, Tokens::demoNoteSize, QFont::Normal, this);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter);
    label->setAlpha(Tokens::demoNoteAlpha);
    layout->addWidget(label);
}

AsyncView::AsyncView(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *AsyncView::withStillTrying(QWidget *loading, std::function<void()> retry)
{
    // With nothing to offer, the loading widget goes back as it came, even as nullptr, which
    // setContent takes as no content.
    if (!retry)
        return loading;
    // Made without a parent; setContent adopts it when it adds it to the layout.
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Either the loading view or a stretch takes the spare height, which keeps the later note at
    // the bottom.
    if (loading)
        column->addWidget(loading, 1);
    else
        column->addStretch(1);
    // Made once the first request has run out of time: until then the loading view is
    // all there is.
    QTimer::singleShot(waitSchedule().requestTimeout, view, [view, column, retry = std::move(retry)] {
        // The wait is already over by now, hence the delay of zero. The captured retry is const
        // inside the lambda and is copied into the note.
        column->addWidget(new StillTryingNote(appLocalizations().detailLoadingStillTrying, retry,
                                              std::chrono::milliseconds(0), view));
    });
    return view;
}

void AsyncView::setContent(QWidget *content)
{
    // The old content may be running the handler that got here (its retry button
    // watching again): take it out now and let Qt delete it once that has returned.
    if (m_content) {
        m_content->hide();
        // A child that leaves its parent also leaves the parent's layout, so m_layout needs no
        // separate removal.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

namespace {

// The column arrives without a parent and is adopted by the box through its layout. The box is
// itself still without a parent, until setContent takes it.
QWidget *centredMessage(StateColumn *column)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(Tokens::messagePadding, Tokens::messagePadding, Tokens::messagePadding, Tokens::messagePadding);
    layout->addStretch();
    layout->addWidget(column);
    layout->addStretch();
    return box;
}

}

namespace {

// The service's refusal of a title the viewing profile may not see.
bool refusedForTheProfile(const std::exception_ptr &failure)
{
    // Rethrowing a null pointer is undefined, so callers must test the failure first, as
    // loadFailureMessage does. A 403 with another code is not this refusal.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &refusal) {
        return refusal.statusCode() == 403 && refusal.code() == QLatin1String("AGE_RESTRICTED");
    } catch (...) {
        return false;
    }
}

}

QString loadFailureMessage(const std::exception_ptr &failure, const QString &connectionMessage)
{
    if (isConnectionFailure(failure))
        return connectionMessage;
    const AppLocalizations &l10n = appLocalizations();
    // The null test comes first to keep the rethrow from running on nothing; a null failure that
    // gets this far ends with the general service message.
    return QString(failure && refusedForTheProfile(failure) ? l10n.profileContentBlockedToast : l10n.stateServiceErrorMessage);
}

QWidget *AsyncView::defaultError(std::function<void()> retry, std::exception_ptr failure) const
{
    const AppLocalizations &l10n = appLocalizations();
    // The message here is not final. A 403 with AGE_RESTRICTED keeps this title but shows
    // profileContentBlockedToast, a connection failure while online keeps both texts, and an
    // offline failure replaces both. An empty retry still gives the message, only without the
    // button.
    const FailureTexts texts{GlassGlyph::error, l10n.stateErrorTitle, l10n.stateErrorMessage, ButtonStrings::from(l10n).retry};
    return centredMessage(failureColumn(Tokens::message, texts, std::move(retry), failure));
}

QWidget *AsyncView::defaultEmpty() const
{
    const AppLocalizations &l10n = appLocalizations();
    // No handler is passed, so the empty state has no button.
    return centredMessage(new StateColumn(Tokens::message, GlassGlyph::inbox, l10n.stateEmptyTitle, l10n.stateEmptyMessage));
}

}
