/*
 * Draws the controller's current state over a splash screen that stays in place for the gate's
 * whole life. Every controller change or language switch goes through rebuild(), which throws the
 * old content away, asks buildForState() for a new widget and positions it with placeContent().
 * The content is a full panel, a status column low on the splash, or nothing at all. Buttons call
 * back into the controller, whose next change signal brings the following rebuild, so the gate
 * keeps no copy of the state.
 */
#include "BootstrapGate.h"

#include "BootstrapGateParts.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/storage/KeyValueStore.h"
#include "core/sync/ConnectivityPort.h"
#include "core/theme/AppFonts.h"
#include "core/utils/UncaughtErrors.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassSemantics.h"
#include "SplashScreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace zel {
namespace {

using GateTokens = BootstrapGateTokens;

QLabel *gateLabel(const QString &text, int pixelSize, QRgb colour, QWidget *parent)
{
    // The label starts from the font it inherits through its parent, so the family chosen in
    // setLanguage() carries over and only the size changes here.
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}

// The release notes as at most six lines; a longer list ends in an ellipsis.
QString gateNotesText(const QStringList &notes)
{
    // Counts notes: six pass unchanged, while of eight the first six are shown and the sixth gets
    // the ellipsis.
    if (notes.size() <= GateTokens::bodyMaxLines)
        return notes.join(u'\n');
    QStringList shown = notes.mid(0, GateTokens::bodyMaxLines);
    shown.last() += QStringLiteral("…");
    return shown.join(u'\n');
}

// The handler is copied into the button's connection and runs long after the builder returned, so
// it must not capture the builder's local values by reference.
struct GateAction {
    QString label;
    std::function<void()> onPressed;
};

// A centred full-screen panel: title, optional subtitle, body and progress, buttons.
QWidget *gatePanel(QWidget *parent, const QString &title, const QString &subtitle, const QString &body,
                   std::optional<double> progress, const QList<GateAction> &buttons)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("bootstrapGatePanel"));
    // The inherited palette gives the gate's opaque background here, which hides the splash behind
    // the panel.
    panel->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(panel);
    auto *column = new QWidget(panel);
    column->setMaximumWidth(GateTokens::panelMaxWidth);
    outer->addWidget(column, 0, Qt::AlignCenter);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(GateTokens::panelPadding, GateTokens::panelPadding, GateTokens::panelPadding,
                               GateTokens::panelPadding);
    layout->setSpacing(0);
    // Keeps the column from being squeezed below the size its labels and buttons need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    QLabel *titleLabel = gateLabel(title, GateTokens::titleSize, 0xFFFFFFFF, column);
    titleLabel->setObjectName(QStringLiteral("bootstrapGateTitle"));
    // Taken from the label rather than built afresh, so the title keeps the pixel size set by
    // gateLabel().
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setAccessibleName(title);
    layout->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        layout->addSpacing(GateTokens::subtitleGap);
        QLabel *label = gateLabel(subtitle, GateTokens::subtitleSize, GateTokens::secondaryText, column);
        label->setObjectName(QStringLiteral("bootstrapGateSubtitle"));
        layout->addWidget(label);
    }
    if (!body.isEmpty()) {
        layout->addSpacing(GateTokens::bodyGap);
        QLabel *label = gateLabel(body, GateTokens::textSize, 0xFFFFFFFF, column);
        label->setObjectName(QStringLiteral("bootstrapGateBody"));
        layout->addWidget(label);
    }
    // Tests whether a value is present, not whether it is above zero: a progress of 0.0 still
    // shows an empty bar.
    if (progress) {
        layout->addSpacing(GateTokens::progressGap);
        layout->addWidget(new GateProgressBar(*progress, title, column));
    }
    if (!buttons.isEmpty()) {
        layout->addSpacing(GateTokens::buttonsGap);
        auto *row = new QHBoxLayout;
        row->setSpacing(GateTokens::buttonSpacing);
        row->addStretch();
        // The order of the list matters: the first button gets the primary look and the keyboard
        // focus, so callers put the main action first.
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            auto *button = new GateButton(buttons[i].label, i == 0, column);
            QObject::connect(button, &QAbstractButton::clicked, button, buttons[i].onPressed);
            row->addWidget(button);
            if (i == 0)
                button->setFocus();
        }
        row->addStretch();
        layout->addLayout(row);
    }
    return panel;
}

// The status line and the continue-offline action over the splash's lower part.
QWidget *gateStatus(QWidget *parent, const QString &status, const std::optional<GateAction> &action)
{
    auto *column = new QWidget(parent);
    column->setObjectName(QStringLiteral("bootstrapGateStatusColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(GateTokens::statusActionGap);
    if (!status.isEmpty()) {
        QLabel *label = gateLabel(status, GateTokens::subtitleSize, GateTokens::secondaryText, column);
        label->setObjectName(QStringLiteral("bootstrapGateStatus"));
        label->setAccessibleName(status);
        layout->addWidget(label);
        // The status is a live region: read out once it is on screen.
        QTimer::singleShot(0, label, [label] { GlassSemantics::announce(label); });
    }
    if (action) {
        auto *button = new GateButton(action->label, false, column);
        QObject::connect(button, &QAbstractButton::clicked, button, action->onPressed);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        // Being the sole button here, it takes the focus, so the keyboard can use it without a Tab
        // first.
        button->setFocus();
    }
    return column;
}

}

BootstrapGate::BootstrapGate(BootstrapController &controller, bool reducedMotion, const QLocale &platformLocale,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_splash(new SplashScreen(reducedMotion, this))
{
    setObjectName(QStringLiteral("bootstrapGate"));
    const QString platformLanguage = QLocale::languageToCode(platformLocale.language());
    // English is kept for any region, such as en_GB; every other desktop language, German for
    // instance, starts in Persian.
    m_languageCode = platformLanguage == QLatin1String("en") ? platformLanguage : QStringLiteral("fa");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(GateTokens::background));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    DpadTraversalPolicy::install(this);
    connect(&controller, &ChangeNotifier::changed, this, &BootstrapGate::rebuild);
    // Also builds the first content, so it comes after the palette is set and the splash exists.
    setLanguage(m_languageCode);
    // The saved language is read once the gate is up, as a read that may come late.
    QMetaObject::invokeMethod(this, &BootstrapGate::readSavedLanguage, Qt::QueuedConnection);
}

void BootstrapGate::readSavedLanguage()
{
    try {
        const std::optional<QString> saved = appPreferences().getString(QStringLiteral("settings.language_code"));
        // A missing or unknown value leaves the language as it is. An equal one is skipped too,
        // because a rebuild would replace the focused button and announce the status again.
        if (saved && (*saved == QLatin1String("en") || *saved == QLatin1String("fa")) && *saved != m_languageCode)
            setLanguage(*saved);
    } catch (...) {
        // The desktop's language stays.
    }
}

void BootstrapGate::setLanguage(const QString &languageCode)
{
    // The constructor passes m_languageCode itself, so the argument may be this very member; the
    // assignment then changes nothing.
    m_languageCode = languageCode;
    setLayoutDirection(languageCode == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
    QFont font = this->font();
    font.setPixelSize(GateTokens::textSize);
    // Without the else branch, a switch from Persian to English would keep the family set for the
    // language before.
    if (const auto family = vazirmatnFontFamilyFor(languageCode))
        font.setFamilies({*family});
    else
        font.setFamilies(QApplication::font().families());
    // Direction and font are set before the rebuild, since the new labels and buttons take both
    // from the gate.
    setFont(font);
    rebuild();
}

void BootstrapGate::rebuild()
{
    // Deleted later: the state may change inside one of its buttons' click handlers.
    if (m_content) {
        // Hidden at once, because the deletion waits for the event loop and the old content would
        // otherwise stay visible beside the new.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = buildForState(appLocalizationsFor(m_languageCode));
    if (m_content) {
        // Placed before it is shown, so it does not appear at a default position first; raising it
        // then puts it above the splash.
        placeContent();
        m_content->show();
        m_content->raise();
    }
}

// Returns the widget for the current state, or null when the bare splash is enough. It also sets
// m_contentCoversSplash, which placeContent() reads, so it has to run before the content is
// placed.
QWidget *BootstrapGate::buildForState(const AppLocalizations &texts)
{
    // The handlers below capture this name by reference, which binds them to the controller itself
    // and not to a local, so they stay valid after the method returns. The controller must outlive
    // the gate for the same reason.
    BootstrapController &controller = m_controller;
    // Going on offline, the app already knows the service is out of reach: every page
    // says so from the start instead of waiting for the probe to find out again.
    const auto offline = GateAction{texts.gateContinueOffline, [&controller] {
                                        connectivityPort().noteUnreachable();
                                        controller.continueOffline();
                                    }};
    const auto retry = GateAction{texts.gateRetry, [&controller] {
                                      startReportingFailure(controller.retry(), QStringLiteral("start-up retry"));
                                  }};
    const auto later = GateAction{texts.gateLater, [&controller] { controller.skipUpdate(); }};
    const BootstrapState &state = controller.state();
    // Panels are the usual case; the resolving and ready branches turn this off because the splash
    // stays visible there.
    m_contentCoversSplash = true;
    if (const auto *resolving = std::get_if<BootstrapResolving>(&state)) {
        m_contentCoversSplash = false;
        const QString status = resolving->retrying ? QString(texts.gateConnecting) : QString();
        const std::optional<GateAction> action = resolving->canContinueOffline ? std::optional(offline) : std::nullopt;
        // A first attempt that offers no offline start shows no text or button; the connecting
        // line appears once the controller is retrying.
        if (status.isEmpty() && !action)
            return nullptr;
        return gateStatus(this, status, action);
    }
    if (std::holds_alternative<BootstrapReady>(state)) {
        m_contentCoversSplash = false;
        return nullptr;
    }
    if (const auto *failed = std::get_if<BootstrapFailed>(&state)) {
        // Retry comes first and is therefore the focused primary button; going on offline is added
        // if the state permits it.
        QList<GateAction> buttons{retry};
        if (failed->canContinueOffline)
            buttons << offline;
        return gatePanel(this, texts.gateFailedTitle, texts.gateFailedSubtitle, {}, std::nullopt, buttons);
    }
    if (const auto *offer = std::get_if<BootstrapUpdateAvailable>(&state)) {
        const bool mandatory = offer->decision.kind == UpdateDecisionKind::mandatory;
        QList<GateAction> buttons{{texts.gateUpdate, [&controller] {
                                       startReportingFailure(controller.startUpdate(), QStringLiteral("start-up update"));
                                   }}};
        // A mandatory update leaves out the button that skips it, so updating is the one action on
        // the panel.
        if (!mandatory)
            buttons << later;
        return gatePanel(this, mandatory ? texts.gateUpdateRequiredTitle : texts.gateUpdateAvailableTitle,
                         texts.gateVersion(offer->decision.update.latestVersion.toString()),
                         gateNotesText(offer->decision.update.releaseNotes), std::nullopt, buttons);
    }
    // The bar gets its value when it is built, so new progress appears through another rebuild.
    // The empty list leaves the panel without buttons during the download.
    if (const auto *updating = std::get_if<BootstrapUpdating>(&state))
        return gatePanel(this, texts.gateDownloadingUpdate, {}, {}, updating->progress, {});
    // The last alternative is taken without a test: std::get throws for any other, so a state
    // added to the variant needs its own branch above.
    const auto &error = std::get<BootstrapUpdateError>(state);
    QList<GateAction> buttons{retry};
    if (!error.required)
        buttons << later;
    return gatePanel(this, texts.gateUpdateFailedTitle, {}, {}, std::nullopt, buttons);
}

void BootstrapGate::placeContent()
{
    m_splash->setGeometry(rect());
    if (!m_content)
        return;
    if (m_contentCoversSplash) {
        m_content->setGeometry(rect());
        return;
    }
    const int width = this->width() - 2 * GateTokens::statusSideInset;
    const int height = m_content->sizeHint().height();
    // In a gate of 1280 by 720, a column with a height hint of 60 lands at x 24, y 720 - 48 - 60 =
    // 612, and is 1280 - 48 = 1232 wide.
    m_content->setGeometry(GateTokens::statusSideInset, this->height() - GateTokens::statusBottomInset - height, width,
                           height);
}

void BootstrapGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void BootstrapGate::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not fill itself from its palette by default, so the background
    // is painted here.
    QPainter(this).fillRect(rect(), QColor::fromRgba(GateTokens::background));
}

}
