/*
 * Shows the premium offer as a bottom sheet or as a page, and runs whatever its main button stands
 * for. The PremiumController supplies the plans, the membership and the kind of button, and
 * rebuild() draws the content anew from it after a change of state, language or selected plan. A
 * press goes through runCta(), which navigates away, starts the trial or calls upgrade(). An
 * upgrade goes through the checkout when there is a checkout repository, and otherwise through the
 * controller's plain activation. The coroutines may outlast the widget, so they test a QPointer
 * after awaiting and before using it.
 */
#include "PaywallSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/settings/SettingsService.h"
#include "core/sync/ConnectivityStatus.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/states/StateViews.h"
#include "features/premium/controllers/CheckoutController.h"
#include "features/premium/controllers/PremiumController.h"
#include "features/premium/data/CheckoutRepository.h"
#include "features/premium/data/SubscriptionRepository.h"
#include "l10n/AppLocalizations.h"
#include "PaywallPlans.h"
#include "PlanCard.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/ThemeColour.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zel {
namespace {

// The glowing premium mark above the title.
class PaywallHeroMark final : public QWidget {
public:
    PaywallHeroMark() { setFixedSize(PaywallSheetTokens::heroSize, PaywallSheetTokens::heroSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassTheme theme = GlassTheme::of(this);
        QRadialGradient glow(rect().center(), width() / 2.0);
        glow.setColorAt(0, GlassTheme::withAlpha(theme.premium, 0.35));
        glow.setColorAt(1, GlassTheme::withAlpha(theme.premium, 0.08));
        painter.setPen(QPen(GlassTheme::withAlpha(theme.premium, 0.5), 1));
        painter.setBrush(glow);
        // The outline is one pixel wide and centred on its path, so the circle is drawn one pixel
        // inside the edge to keep it from being clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        const qreal side = PaywallSheetTokens::heroIconSize;
        GlassGlyphs::paint(painter, GlassGlyph::check, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                           theme.premium);
    }
};

GlassLabel *paywallText(const QString &text, qreal size, QFont::Weight weight = QFont::Normal, qreal alpha = 1.0)
{
    auto *label = new GlassLabel(text, size, weight);
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter);
    label->setAlpha(alpha);
    return label;
}

// Words the membership by its end. A trial with a known end names that day, a membership without
// an expiry is called lifetime, and otherwise the expiry is named. The trial prefix is added
// afterwards, so a trial whose end is unknown still gets it in front of the line chosen by the
// expiry.
QString paywallMemberLine(const PremiumController &controller, const AppLocalizations &l10n)
{
    // The moment is turned into local time before its date is taken, since the day can differ:
    // 22:30 UTC on the 3rd is already the 4th two hours further east.
    const auto date = [&l10n](const QDateTime &when) { return formatReleaseDate(when.toLocalTime().date(), l10n); };
    QString line;
    if (controller.onTrial() && controller.trialEnd())
        line = QString(l10n.premiumMemberTrialEnds) + date(*controller.trialEnd());
    else if (!controller.premiumExpiry())
        line = l10n.premiumMemberLifetime;
    else
        line = QString(l10n.premiumMemberActiveUntil) + date(*controller.premiumExpiry());
    if (controller.onTrial())
        line = QString(l10n.premiumMemberTrialPrefix) + factSeparator(l10n) + line;
    return line;
}

// An amount as the plans write it: the language's digits, "$" before them in Persian too.
QString paywallAmount(const QString &amount, const AppLocalizations &l10n)
{
    return l10n.isPersian() ? isolateDirection(localizeDigits(amount, l10n)) : amount;
}

QString paywallCtaLabel(PremiumCta cta, const AppLocalizations &l10n)
{
    switch (cta) {
    case PremiumCta::manage: return l10n.premiumCtaManage;
    case PremiumCta::signInToStartTrial: return l10n.premiumCtaSignIn;
    case PremiumCta::startTrial: return l10n.premiumCtaStartTrial;
    case PremiumCta::upgrade: return l10n.premiumCtaUpgrade;
    }
    // Reached only by a value outside the enumerators above; each of those returns from the
    // switch.
    return {};
}

}

// Connects everything that can change the content and then builds it once. The connections name
// this as their context, so Qt drops them when the paywall is destroyed.
PaywallSheet::PaywallSheet(bool modal, QWidget *parent)
    : QWidget(parent), m_modal(modal), m_controller(demoPremiumController()), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("paywall"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_controller, &ChangeNotifier::changed, this, &PaywallSheet::rebuild);
    // Going offline while the plans are not there shows the offline state; its own
    // reload brings them once the service is back.
    connect(&demoConnectivity(), &ChangeNotifier::changed, this, [this] {
        // The condition leaves plans that are already on show alone: losing the connection then
        // changes nothing on the paywall.
        if (!demoConnectivity().online() && (m_controller.plansLoading() || m_controller.plansError()))
            rebuild();
    });
    // Every text is worded anew in the language switched to while the paywall shows.
    connect(&appSettings(), &SettingsService::languageChanged, this, &PaywallSheet::rebuild);
    // What the body holds after its last control (what premium includes) is passed by
    // the focus going on to the footer: it scrolls into view above the footer then,
    // instead of staying out of sight under it in a low window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Either widget can be null when the focus enters or leaves the application, and the
        // scroll area and footer are null while the plans are loading or have failed. Only a move
        // from the body to the footer counts, so going back up does not scroll.
        if (m_scroll && m_footer && old && now && m_scroll->isAncestorOf(old) && m_footer->isAncestorOf(now))
            m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    });
    rebuild();
}

QSize PaywallSheet::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // As a sheet it takes its share of the window it shows in, whatever the body needs:
    // the body scrolls over the footer.
    if (m_modal)
        hint.setHeight(int(window()->height() * PaywallSheetTokens::sheetHeightShare));
    return hint;
}

PaywallSheet::~PaywallSheet()
{
    // The children go after this, taking the focus along: nothing of this may answer then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Stops a running poll; the flow's own coroutine ends at its next attempt.
    if (m_checkout)
        m_checkout->dispose();
}

// An invalid value means that the sheet was dismissed or closed without a result, and it comes
// back as nullopt. A true comes from a trial, payment or activation that went through.
QCoro::Task<std::optional<bool>> PaywallSheet::show(QWidget *context)
{
    auto showing = AppBottomSheet::show(context, [] { return new PaywallSheet(true); });
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() ? std::optional(result.toBool()) : std::nullopt;
}

// Creates the checkout on first need and keeps it for later attempts. It returns null when there
// is no checkout repository, which upgrade() takes as the sign to use the plain activation. Until
// the first upgrade m_checkout is null, so other methods have to test it.
CheckoutController *PaywallSheet::ensureCheckout()
{
    if (!m_checkout && appCheckoutRepository()) {
        m_checkout = new CheckoutController({}, this);
        connect(m_checkout, &ChangeNotifier::changed, this, &PaywallSheet::rebuild);
    }
    return m_checkout;
}

// The id is stored unchecked. PaywallPlans::selected falls back to a default if no offered plan
// has it.
void PaywallSheet::selectPlan(const QString &planId)
{
    m_selectedId = planId;
    rebuild();
}

// Builds the whole content anew from the current state: the loading indicator, the failure column,
// or the body with the footer. State that must survive, such as the selected id and the checkout,
// is therefore kept in members and not in the widgets.
void PaywallSheet::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    // The name has to be read before the old content is hidden and replaced, since the focused
    // widget itself will not be part of the new content.
    QWidget *focused = focusWidget();
    const QString focusedId = focused ? focused->objectName() : QString();
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Rebuilt from inside a card's or a button's own handler: the old content goes later.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // Both point into the content just given up. Clearing them matters because the loading and
    // failure branches do not set them again, and the focus handler would otherwise use widgets
    // that have since been deleted.
    m_scroll = nullptr;
    m_footer = nullptr;
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_modal) {
        auto *top = new QHBoxLayout;
        top->addStretch();
        auto *closeButton = new AppCloseButton([this] { close(std::nullopt); });
        closeButton->setObjectName(QStringLiteral("paywall-close"));
        closeButton->setStyle(AppIconButtonStyle::plain);
        top->addWidget(closeButton);
        column->addLayout(top);
    }

    // Offline the plans cannot come: the page says so at once instead of waiting on the
    // request, and loads them once the service is back.
    const bool offline = failedOffline(nullptr);
    if (m_controller.plansLoading() && !offline) {
        column->addSpacing(PaywallSheetTokens::loadingPadding);
        column->addWidget(new GlassActivityIndicator, 0, Qt::AlignHCenter);
        column->addSpacing(PaywallSheetTokens::loadingPadding);
        column->addStretch();
    } else if (m_controller.plansLoading() || m_controller.plansError()) {
        column->addSpacing(PaywallSheetTokens::errorPadding);
        StateColumn *state = failureColumn(
            StateColumnMeasures{PaywallSheetTokens::errorIconSize, 12, 0, 0.5, 16, 120},
            FailureTexts{GlassGlyph::error, l10n.premiumPlansFailed, QString(), l10n.premiumRetry},
            [this] { startReportingFailure(m_controller.reloadPlans(), QStringLiteral("plan load")); }, nullptr);
        // The name is given only to a failed load with a connection, so the error can be told from
        // the offline state that shares this column.
        if (!offline)
            state->setObjectName(QStringLiteral("paywall-plans-error"));
        column->addWidget(state);
        column->addSpacing(PaywallSheetTokens::errorPadding);
        column->addStretch();
    } else {
        m_scroll = pageScrollArea(QStringLiteral("paywall-body"));
        setScrollContent(m_scroll, buildBody());
        // The stretch gives the body the height that the footer leaves over. The footer lies
        // outside the scroll area, so the button stays in sight while the body scrolls.
        column->addWidget(m_scroll, 1);
        m_footer = buildFooter();
        column->addWidget(m_footer);
        m_scroll->verticalScrollBar()->setValue(scrolled);
    }
    m_layout->addWidget(m_content);
    if (!focusedId.isEmpty()) {
        // Widgets are matched by object name, as with "paywall-cta", which has the same name in
        // each build. When the new content has no such widget the focus is left where it is.
        if (QWidget *again = m_content->findChild<QWidget *>(focusedId))
            again->setFocus(Qt::OtherFocusReason);
    }
}

// Builds the scrolling part from top to bottom. The cta decides the optional block under the
// tagline: the trial offer when a trial can be started, with or without signing in first, the
// member card for a member, and neither for a plain upgrade.
QWidget *PaywallSheet::buildBody()
{
    const AppLocalizations &l10n = appLocalizations();
    const PremiumCta cta = m_controller.cta();
    auto *body = new QWidget;
    auto *outer = new QHBoxLayout(body);
    // On the page the padding goes round: the hero mark stands clear of the top edge.
    const int side = m_modal ? 0 : PaywallSheetTokens::pagePadding;
    outer->setContentsMargins(side, side, side, 0);
    auto *capped = new QWidget;
    // In a wide window the column stops growing at this width, while the outer layout still fills
    // the scroll area.
    capped->setMaximumWidth(PaywallSheetTokens::maxWidth);
    outer->addWidget(capped);
    auto *layout = new QVBoxLayout(capped);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PaywallSheetTokens::planGap);

    layout->addWidget(new PaywallHeroMark, 0, Qt::AlignHCenter);
    auto *title = paywallText(l10n.premiumTitle, PaywallSheetTokens::titleSize, QFont::Bold);
    title->setObjectName(QStringLiteral("paywall-title"));
    layout->addWidget(title);
    layout->addWidget(paywallText(l10n.premiumTagline, PaywallSheetTokens::taglineSize, QFont::Normal,
                                  PaywallSheetTokens::taglineAlpha));

    if (cta == PremiumCta::startTrial || cta == PremiumCta::signInToStartTrial) {
        auto *offer = new QWidget;
        offer->setObjectName(QStringLiteral("paywall-trial-offer"));
        auto *offerLayout = new QVBoxLayout(offer);
        offerLayout->addWidget(paywallText(l10n.premiumTrialHeadline, PaywallSheetTokens::trialHeadlineSize, QFont::Bold));
        auto *prices = new QHBoxLayout;
        prices->setSpacing(PaywallSheetTokens::trialPriceGap);
        prices->addStretch();
        // This amount and the "$0" beside it are literals, not taken from the plan list.
        auto *was = new GlassLabel(paywallAmount(QStringLiteral("$4.50"), l10n), PaywallSheetTokens::strikeSize);
        // The font is a copy, so striking it out has no effect on the label until it is set again.
        QFont struck = was->font();
        struck.setStrikeOut(true);
        was->setFont(struck);
        was->setAlpha(0.5);
        prices->addWidget(was);
        prices->addWidget(
            new GlassLabel(paywallAmount(QStringLiteral("$0"), l10n), PaywallSheetTokens::freePriceSize, QFont::ExtraBold));
        prices->addStretch();
        offerLayout->addLayout(prices);
        offerLayout->addWidget(paywallText(l10n.premiumTrialThen, PaywallSheetTokens::trialThenSize));
        layout->addWidget(offer);
    }

    if (cta == PremiumCta::manage) {
        auto *card = new GlassSurface;
        card->setObjectName(QStringLiteral("paywall-member-card"));
        card->setPadding(QMargins(PaywallSheetTokens::memberPadding, PaywallSheetTokens::memberPadding,
                                  PaywallSheetTokens::memberPadding, PaywallSheetTokens::memberPadding));
        auto *cardRow = new QHBoxLayout(card);
        auto *icon = new GlassGlyphView(GlassGlyph::star, PaywallSheetTokens::memberIconSize,
                                        [](const GlassTheme &theme) { return theme.premium; });
        icon->setObjectName(QStringLiteral("paywall-member-icon"));
        cardRow->addWidget(icon, 0, Qt::AlignTop);
        auto *cardLayout = new QVBoxLayout;
        cardRow->addLayout(cardLayout, 1);
        auto *memberTitle = new GlassLabel(l10n.premiumMemberTitle, PaywallSheetTokens::memberTitleSize, QFont::DemiBold);
        cardLayout->addWidget(memberTitle);
        auto *line = new GlassLabel(paywallMemberLine(m_controller, l10n), PaywallSheetTokens::memberLineSize);
        line->setObjectName(QStringLiteral("paywall-member-line"));
        line->setLines(GlassLabel::Lines::wrap);
        cardLayout->addWidget(line);
        layout->addWidget(card);
    }

    // There is no list when no paid plan is on offer, and then the heading goes with it.
    if (QWidget *plans = planList())
        layout->addWidget(plans);

    layout->addSpacing(PaywallSheetTokens::sectionGap);
    layout->addWidget(new GlassSectionHeader(l10n.premiumWhatYouGet));
    auto *perks = new GlassGroupedSection;
    const QList<std::pair<GlassGlyph, QString>> perkRows{{GlassGlyph::play, l10n.premiumPerkAdFree},
                                                         {GlassGlyph::download, l10n.premiumPerkOffline},
                                                         {GlassGlyph::musicNote, l10n.premiumPerkLossless},
                                                         {GlassGlyph::movie, l10n.premiumPerkVideo},
                                                         {GlassGlyph::check, l10n.premiumPerkUnlocked}};
    for (const auto &[glyph, text] : perkRows) {
        auto *row = new GlassListTile(text);
        // The perks are there to be read, not pressed, so the focus passes over them from the last
        // plan card to the footer. The focus handler in the constructor scrolls them into view at
        // that moment.
        row->setFocusPolicy(Qt::NoFocus);
        row->setLeadingGlyph(glyph, [](const GlassTheme &theme) {
            return GlassTheme::withAlpha(theme.label, PaywallSheetTokens::perkIconAlpha);
        });
        perks->addRow(row);
    }
    layout->addWidget(perks);
    // Only the built-in stand-ins are a demo; the service's build never says so.
    if (!appSubscriptionRepository()) {
        auto *note = new DemoNote(l10n.premiumDemoNote);
        note->setObjectName(QStringLiteral("paywall-demo-note"));
        layout->addWidget(note);
    }
    layout->addStretch();
    return body;
}

// Lists the paid plans as cards, or returns null when there are none. The filtered list feeds both
// the selection and the saving, so a free plan can be neither preselected nor compared.
QWidget *PaywallSheet::planList()
{
    const QList<Plan> offered = PaywallPlans::offered(m_controller.plans());
    if (offered.isEmpty())
        return nullptr;
    const std::optional<Plan> selected = PaywallPlans::selected(offered, m_selectedId);
    const std::optional<int> savings = PaywallPlans::yearlySavingsPercent(offered);
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("paywall-plans"));
    group->setAccessibleName(appLocalizations().premiumChoosePlan);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, PaywallSheetTokens::sectionGap, 0, 0);
    layout->setSpacing(PaywallSheetTokens::planGap);
    layout->addWidget(new GlassSectionHeader(appLocalizations().premiumChoosePlan));
    for (const Plan &plan : offered) {
        auto *card = new PlanCard(plan, selected && selected->id == plan.id, savings);
        // The id is captured by value because the list is local to this method. The click ends in
        // a rebuild that replaces this very card, which is why rebuild() defers the deletion.
        connect(card, &QAbstractButton::clicked, this, [this, id = plan.id] { selectPlan(id); });
        layout->addWidget(card);
    }
    return group;
}

// Builds the fixed part under the body: notices first, then the main button, then the note on
// cancelling. The checkout and the controller report their failures separately, so two notices can
// stand above each other.
QWidget *PaywallSheet::buildFooter()
{
    const AppLocalizations &l10n = appLocalizations();
    const PremiumCta cta = m_controller.cta();
    auto *footer = new QWidget;
    auto *layout = new QVBoxLayout(footer);
    const int side = m_modal ? 0 : PaywallSheetTokens::pagePadding;
    // On the page the sides and the bottom get the page padding. In the sheet they are 0, and the
    // top gap is the same in both.
    layout->setContentsMargins(side, PaywallSheetTokens::footerGap, side, side);
    layout->setSpacing(PaywallSheetTokens::footerGap);

    // Each call appends to the layout at once, so the notices stand above the button only because
    // they are called before it is added.
    const auto notice = [layout](const QString &text, ThemeColour::Pick colour, const QString &id) {
        auto *label = paywallText(text, PaywallSheetTokens::footerTextSize);
        label->setObjectName(id);
        ThemeColour::set(label, std::move(colour));
        layout->addWidget(label);
    };
    // A locked checkout is left out because upgrade() answers it with the plain activation instead
    // of treating it as a failed payment.
    if (m_checkout && m_checkout->state() == CheckoutFlowState::failure
        && m_checkout->failure() != CheckoutFailureReason::locked)
        notice(l10n.premiumPaymentFailed, [](const GlassTheme &glass) { return glass.error(); }, QStringLiteral("paywall-payment-failed"));
    // The reference binds to the optional, and the condition tests whether it holds a key. A
    // failed action is shown in the error colour. The other keys get the warning colour, and
    // whatever is not the used-trial key is worded as already being premium, so a new key needs a
    // case of its own here.
    if (const std::optional<QString> &key = m_controller.errorKey()) {
        if (*key == PremiumController::actionFailedKey)
            notice(l10n.premiumErrorFailed, [](const GlassTheme &glass) { return glass.error(); }, QStringLiteral("paywall-error"));
        else
            notice(*key == PremiumController::trialAlreadyUsedKey ? QString(l10n.premiumErrorTrialUsed)
                                                                  : QString(l10n.premiumErrorAlreadyPremium),
                   [](const GlassTheme &) { return QColor::fromRgba(PaywallSheetTokens::warningColour); },
                   QStringLiteral("paywall-error"));
    }

    // The checkout is null until the first upgrade, so a paywall that has not tried to pay counts
    // as not paying.
    const bool paying = m_checkout && m_checkout->isRunning();
    auto *button = new AppButton(paywallCtaLabel(cta, l10n));
    button->setObjectName(QStringLiteral("paywall-cta"));
    button->setStyle(AppButtonStyle::primary);
    button->setSize(AppButtonSize::large);
    button->setMaximumWidth(PaywallSheetTokens::ctaMaxWidth);
    button->setExpand(true);
    // The label tells the two stages of a payment apart: confirming it while verifying,
    // redirecting during the rest of the run. When just the controller is busy the button loads
    // without either text.
    if (paying)
        button->setLoadingLabel(m_checkout->state() == CheckoutFlowState::verifying ? QString(l10n.premiumConfirmingPayment)
                                                                                    : QString(l10n.premiumRedirecting));
    button->setLoading(m_controller.busy() || paying);
    button->setOnPressed([this] { startReportingFailure(runCta(), QStringLiteral("premium action")); });
    layout->addWidget(button, 0, Qt::AlignHCenter);
    if (cta != PremiumCta::manage) {
        auto *anytime = paywallText(l10n.premiumCancelAnytime, PaywallSheetTokens::footerTextSize, QFont::Normal,
                                    PaywallSheetTokens::cancelAnytimeAlpha);
        anytime->setObjectName(QStringLiteral("paywall-cancel-anytime"));
        layout->addWidget(anytime);
    }
    return footer;
}

// Acts on the cta as it is at the time of the press, not as it was when the button was built.
QCoro::Task<void> PaywallSheet::runCta()
{
    QPointer<PaywallSheet> alive(this);
    switch (m_controller.cta()) {
    case PremiumCta::manage:
        // On the page this does nothing and only the navigation follows. In the sheet the overlay
        // is closed before the route changes, and nothing after it uses the paywall.
        close(std::nullopt);
        goOrReplace(QStringLiteral("/auth"));
        co_return;
    case PremiumCta::signInToStartTrial:
        // The intent is queued before leaving, so the controller already holds it when the login
        // page opens.
        m_controller.queueSignInIntent();
        close(std::nullopt);
        goOrReplace(QStringLiteral("/login"));
        co_return;
    case PremiumCta::startTrial: {
        auto starting = m_controller.startTrial();
        // The await comes first in the condition, so the pointer is tested after the answer has
        // arrived. If the paywall has gone by then, the closing is skipped but the trial has still
        // been started. An unsuccessful start leaves it open.
        if (co_await std::move(starting) && alive)
            close(true);
        co_return;
    }
    case PremiumCta::upgrade: {
        auto upgrading = upgrade();
        co_await std::move(upgrading);
        co_return;
    }
    }
}

// Tries the checkout first and falls through to the activation in two cases: there is no checkout
// repository, or the checkout reports itself locked.
QCoro::Task<void> PaywallSheet::upgrade()
{
    QPointer<PaywallSheet> alive(this);
    if (CheckoutController *checkout = ensureCheckout()) {
        // The selection is worked out by the same two calls as in planList(), so it matches the
        // highlighted card. The plan bought can still differ: if the selected one is not of the
        // premium tier, the first premium plan of the full list is taken.
        const std::optional<Plan> selected = PaywallPlans::selected(PaywallPlans::offered(m_controller.plans()), m_selectedId);
        const QString planId = PaywallPlans::premiumPlanId(selected, m_controller.plans());
        std::optional<QString> currency;
        std::optional<double> price;
        // Currency and price are looked up by the final id, not taken from the selection, so they
        // belong to the plan that is bought. If no plan has the id, as with the fallback
        // "premium", both stay empty.
        for (const Plan &plan : m_controller.plans()) {
            if (plan.id == planId) {
                currency = plan.currency;
                price = plan.price;
                break;
            }
        }
        auto paying = checkout->start(planId, currency, price);
        const bool paid = co_await std::move(paying);
        // This test must come before the checkout is read again, because the controller is a child
        // of the paywall and is deleted with it.
        if (!alive)
            co_return;
        if (paid) {
            close(true);
            co_return;
        }
        // Only a locked checkout falls back to the plain activation.
        if (checkout->failure() != CheckoutFailureReason::locked)
            co_return;
    }
    // The service decides: the activation's answer is the membership.
    auto activating = m_controller.upgrade();
    if (co_await std::move(activating) && alive)
        close(true);
}

// Closes the surrounding sheet with the result; no result becomes an invalid QVariant, which
// show() turns into nullopt. As a page the paywall has no overlay to close, so the call does
// nothing and callers need not check the mode.
void PaywallSheet::close(std::optional<bool> result)
{
    if (m_modal)
        GlassOverlayEntry::closeEnclosing(this, result ? QVariant(*result) : QVariant());
}

// Wraps the paywall as a routed page, in the mode without a close button.
PremiumScreen::PremiumScreen(QWidget *parent) : QWidget(parent), m_paywall(new PaywallSheet(false))
{
    auto *title = new PageTitle(this, appLocalizations().premiumTitle);
    // The title was given its text once, so it has to be set again when the language changes; the
    // paywall inside listens for itself. With the title as context, the connection ends when the
    // title is destroyed.
    connect(&appSettings(), &SettingsService::languageChanged, title,
            [title] { title->setPageTitle(appLocalizations().premiumTitle); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RoutePageFrame(m_paywall));
}

}
