/*
 * Builds the introduction and moves through its pages until it is finished or skipped. The page
 * stack holds the current index; page changes go through showPage, which then has syncControls
 * derive the dots and the visible buttons from that index. Skip, Get Started and Add Profile all
 * end in finish, which locks those buttons, stores the flag and navigates away. The flag has to be
 * set before navigation, because the start route depends on it.
 */
#include "OnboardingScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/storage/KeyValueStore.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/pages/PageFrames.h"
#include "features/onboarding/data/OnboardingState.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/RouterView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zel {
namespace {

// The icon in its tinted circle.
class OnboardingIcon final : public QWidget {
public:
    // The fixed size leaves the layout no room to stretch the circle into an ellipse.
    explicit OnboardingIcon(GlassGlyph glyph, QWidget *parent = nullptr) : QWidget(parent), m_glyph(glyph)
    {
        setFixedSize(OnboardingTokens::iconCircle, OnboardingTokens::iconCircle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = GlassTheme::of(this).accent;
        // Only the circle is made faint; the glyph below takes the full accent colour from the
        // theme again.
        tint.setAlphaF(OnboardingTokens::iconTintAlpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawEllipse(rect());
        const qreal side = OnboardingTokens::iconSize;
        // Centres the glyph: a 56 icon in the 120 circle starts 32 from the left and top.
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        GlassGlyphs::paint(painter, m_glyph, box, GlassTheme::of(this).accent);
    }

private:
    GlassGlyph m_glyph{};
};

}

// The stretches above and below share the spare height, which keeps icon, title and text together
// in the middle.
OnboardingPage::OnboardingPage(GlassGlyph glyph, const QString &title, const QString &body, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(OnboardingTokens::pageGap);
    layout->addStretch();
    layout->addWidget(new OnboardingIcon(glyph), 0, Qt::AlignHCenter);
    auto *titleLabel = new GlassLabel(title, OnboardingTokens::titleSize, QFont::Bold);
    titleLabel->setLines(GlassLabel::Lines::wrap);
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    auto *bodyLabel = new GlassLabel(body, OnboardingTokens::bodySize);
    bodyLabel->setLines(GlassLabel::Lines::wrap);
    bodyLabel->setAlignment(Qt::AlignHCenter);
    bodyLabel->setAlpha(OnboardingTokens::bodyAlpha);
    // Keeps the lines readable on wide windows; the text wraps within this width and the block
    // stays centred.
    bodyLabel->setMaximumWidth(OnboardingTokens::bodyMaxWidth);
    layout->addWidget(bodyLabel, 0, Qt::AlignHCenter);
    layout->addStretch();
}

// The page counts from 1 here, for the label and the object name, while the screen's own indices
// count from 0.
OnboardingPageDot::OnboardingPageDot(int page, int count, QWidget *parent) : GlassButtonBase(parent)
{
    setText(appLocalizations().onboardingPageLabel(page, count));
    setObjectName(QStringLiteral("onboarding-dot-%1").arg(page));
    // The frame radius is half the dot size plus the frame's outset, so the focus frame runs
    // parallel to the round ends.
    FocusFrameOverlay::track(this, OnboardingTokens::dotFrameRadius);
}

// The current dot is wider, so the layout must ask for the size again; a repaint alone would keep
// the old width.
void OnboardingPageDot::setCurrent(bool current)
{
    m_current = current;
    updateGeometry();
    update();
}

QSize OnboardingPageDot::sizeHint() const
{
    // 24 by 10 for the current dot, 10 by 10 for the others.
    return {m_current ? OnboardingTokens::dotActiveWidth : OnboardingTokens::dotSize, OnboardingTokens::dotSize};
}

void OnboardingPageDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassTheme theme = GlassTheme::of(this);
    QColor colour = m_current ? theme.accent : theme.label;
    if (!m_current)
        colour.setAlphaF(OnboardingTokens::dotIdleAlpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal radius = OnboardingTokens::dotSize / 2.0;
    // The inset of 1 on each side turns a 10 by 10 dot into 8 by 8. The radius of 5 is more than
    // half of that, so the dot comes out as a full circle and the wide one as a pill.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

// Order matters here: pages, dots and buttons must all exist before the closing syncControls,
// which uses each of them without a null test.
OnboardingScreen::OnboardingScreen(QWidget *parent) : QWidget(parent), m_pages(new QStackedWidget)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(OnboardingTokens::padding, OnboardingTokens::padding, OnboardingTokens::padding,
                               OnboardingTokens::padding);

    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *skip = new AppTextButton(l10n.onboardingSkip);
    skip->setObjectName(QStringLiteral("onboarding-skip"));
    skip->setOnPressed([this] { finish(false); });
    top->addWidget(skip);
    layout->addLayout(top);

    // The number of pages added here must match pageCount, which sets the number of dots, the
    // range showPage accepts and which page counts as last.
    m_pages->addWidget(new OnboardingPage(GlassGlyph::library, l10n.onboardingPage1Title, l10n.onboardingPage1Body));
    m_pages->addWidget(new OnboardingPage(GlassGlyph::download, l10n.onboardingPage2Title, l10n.onboardingPage2Body));
    m_pages->addWidget(new OnboardingPage(GlassGlyph::person, l10n.onboardingPage3Title, l10n.onboardingPage3Body));
    layout->addWidget(m_pages, 1);

    auto *dots = new QHBoxLayout;
    dots->setSpacing(OnboardingTokens::dotGap);
    dots->addStretch();
    for (int page = 0; page < pageCount; ++page) {
        auto *dot = new OnboardingPageDot(page + 1, pageCount);
        // Captures the loop's index by value, so each dot keeps its own zero-based page; the dot
        // labelled 1 opens index 0.
        connect(dot, &QAbstractButton::clicked, this, [this, page] { showPage(page); });
        dots->addWidget(dot);
        m_dots << dot;
    }
    dots->addStretch();
    layout->addLayout(dots);

    // Each call appends to the column at once, so the order of the calls is the order on screen.
    const auto button = [layout](const QString &label, const QString &id, AppButtonStyle style) {
        auto *created = new AppButton(label);
        created->setObjectName(id);
        created->setStyle(style);
        created->setFixedWidth(OnboardingTokens::buttonWidth);
        layout->addWidget(created, 0, Qt::AlignHCenter);
        return created;
    };
    layout->addSpacing(OnboardingTokens::buttonGap);
    m_next = button(l10n.onboardingNext, QStringLiteral("onboarding-next"), AppButtonStyle::primary);
    m_next->setOnPressed([this] { showPage(currentPage() + 1); });
    m_getStarted = button(l10n.onboardingGetStarted, QStringLiteral("onboarding-get-started"), AppButtonStyle::primary);
    m_getStarted->setOnPressed([this] { finish(false); });
    m_addProfile = button(l10n.onboardingAddProfile, QStringLiteral("onboarding-add-profile"), AppButtonStyle::secondary);
    m_addProfile->setOnPressed([this] { finish(true); });
    // The buttons that can finish the introduction, which finish disables together. Next is not in
    // the list, since it only turns pages.
    m_finishButtons = {skip, m_getStarted, m_addProfile};

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RoutePageFrame(body));
    syncControls();
}

int OnboardingScreen::currentPage() const { return m_pages->currentIndex(); }

// An index outside 0 to pageCount - 1 is ignored, so Next can ask for the current page plus one
// without a test of its own.
void OnboardingScreen::showPage(int index)
{
    if (index < 0 || index >= pageCount)
        return;
    // Must be read before syncControls: hiding a widget takes its focus away, and the answer would
    // then be lost.
    const bool hadFocus = m_next->hasFocus();
    m_pages->setCurrentIndex(index);
    syncControls();
    // Next goes away on the last page: focus moves on to what replaces it.
    if (hadFocus && !m_next->isVisible())
        m_getStarted->setFocus(Qt::OtherFocusReason);
}

// Works out everything from the stack's index and keeps nothing itself, so it can run again at any
// time. With three pages, index 2 hides Next and shows Get Started and Add Profile.
void OnboardingScreen::syncControls()
{
    const bool last = currentPage() == pageCount - 1;
    m_next->setVisible(!last);
    m_getStarted->setVisible(last);
    m_addProfile->setVisible(last);
    for (int page = 0; page < m_dots.size(); ++page)
        m_dots.at(page)->setCurrent(page == currentPage());
}

// Skip and Get Started pass false and lead to "/"; Add Profile passes true and leads to "/auth".
void OnboardingScreen::finish(bool addProfile)
{
    if (m_finishing)
        return;
    // Never reset, so one screen finishes at most once.
    m_finishing = true;
    for (QWidget *button : std::as_const(m_finishButtons))
        button->setEnabled(false);
    // Comes before the navigation: while the flag is false, "/" leads back to the introduction.
    completeOnboarding(appPreferences());
    // Onboarding leaves no entry behind: back never returns to it.
    if (Router *router = RouterView::routerOf(this)) {
        // Has to come before go, as it concerns the navigation that follows. Without a router the
        // flag is still stored, but the screen stays.
        appHistory().replaceNext();
        router->go(addProfile ? QStringLiteral("/auth") : QStringLiteral("/"));
    }
}

}
