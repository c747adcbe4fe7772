/*
 * Builds the page that the auth forms sit in and paints its two glows and its round header mark.
 * The constructor nests everything once: a backdrop holding a close row and a scroll area, and in
 * the scroll area a width-limited column with mark, title and subtitle. Later changes go through
 * setHeader, which rewrites the texts in place, and setContent, which swaps the one widget below
 * them. setContent depends on the constructor leaving a stretch as the column's last item.
 */
#include "AuthScaffold.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "features/auth/controllers/AuthReturnTarget.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>

namespace zel {
namespace {

using ScaffoldTokens = AuthScaffoldTokens;

// The two accent glows behind the page, placed along the reading direction.
class AuthBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor accent = GlassTheme::of(this).accent;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The shorter side sets the radius, so a glow keeps its proportion to the page in portrait
        // and landscape: 1000 by 600 gives 0.9 * 600 = 540.
        const qreal radius = ScaffoldTokens::glowRadius * std::min(width(), height());
        // Alignments run from -1 to 1 on both axes with 0 in the middle. An x of -0.9 lands at (1
        // - 0.9) / 2 = 5% of the width; right to left the sign flips and it lands at 95%. The y
        // value is not mirrored.
        auto glow = [&](QPointF alignment, qreal alpha) {
            const qreal x = rtl ? -alignment.x() : alignment.x();
            const QPointF centre((1 + x) / 2 * width(), (1 + alignment.y()) / 2 * height());
            QRadialGradient gradient(centre, radius);
            gradient.setColorAt(0, GlassTheme::withAlpha(accent, alpha));
            gradient.setColorAt(1, GlassTheme::withAlpha(accent, 0));
            // The whole rectangle is filled, because past the radius the gradient continues with
            // its last stop, which has alpha 0.
            painter.fillRect(rect(), gradient);
        };
        glow(ScaffoldTokens::glowAt, ScaffoldTokens::glowAlpha);
        glow(ScaffoldTokens::secondGlowAt, ScaffoldTokens::secondGlowAlpha);
    }
};

}

AuthHeaderMark::AuthHeaderMark(GlassGlyph glyph, QWidget *parent)
    : GlassSurface(GlassShape::oval(), GlassStyle::filled, parent), m_glyph(glyph)
{
    setFixedSize(ScaffoldTokens::markSize, ScaffoldTokens::markSize);
}

void AuthHeaderMark::paintEvent(QPaintEvent *event)
{
    // The surface has to paint first, or it would cover the glyph.
    GlassSurface::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal icon = ScaffoldTokens::markIconSize;
    const QColor ink = GlassTheme::withAlpha(GlassTheme::of(this).accent, ScaffoldTokens::markIconAlpha);
    // Centres the icon: (64 - 30) / 2 leaves 17 on each side.
    GlassGlyphs::paint(painter, m_glyph, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), ink);
}

AuthScaffold::AuthScaffold(const QString &title, const QString &subtitle, GlassGlyph icon, std::optional<QString> from,
                           QWidget *parent)
    : QWidget(parent), m_pageTitle(new PageTitle(this, title)),
      m_title(new GlassLabel(title, ScaffoldTokens::titleSize, QFont::Bold)),
      m_subtitle(new GlassLabel(subtitle, ScaffoldTokens::subtitleSize)),
      m_close(new AppIconButton(GlassGlyph::close, appLocalizations().authContinueAsGuest))
{
    auto *backdrop = new AuthBackdrop;
    auto *page = new QVBoxLayout(backdrop);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(ScaffoldTokens::closeStart, ScaffoldTokens::closeTop, ScaffoldTokens::closeEnd, 0);
    m_close->setObjectName(QStringLiteral("auth-close"));
    // The lambda keeps its own copy of the return target, since a press comes long after the
    // constructor has ended.
    m_close->setOnPressed([from] { closeAuth(from); });
    top->addWidget(m_close);
    top->addStretch();
    page->addLayout(top);

    auto *scroll = pageScrollArea(QStringLiteral("auth-scroll"));
    auto *sheet = new QWidget;
    auto *centre = new QHBoxLayout(sheet);
    centre->setContentsMargins(ScaffoldTokens::paddingHorizontal, ScaffoldTokens::paddingTop,
                               ScaffoldTokens::paddingHorizontal, ScaffoldTokens::paddingBottom);
    auto *column = new QWidget;
    column->setMaximumWidth(ScaffoldTokens::maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(new AuthHeaderMark(icon), 0, Qt::AlignHCenter);
    m_column->addSpacing(ScaffoldTokens::markGap);
    m_title->setLines(GlassLabel::Lines::wrap);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_title->setHeading();
    m_column->addWidget(m_title);
    m_column->addSpacing(ScaffoldTokens::titleGap);
    m_subtitle->setLines(GlassLabel::Lines::wrap);
    m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_subtitle->setAlpha(ScaffoldTokens::subtitleAlpha);
    m_column->addWidget(m_subtitle);
    m_column->addSpacing(ScaffoldTokens::headerGap);
    centre->addStretch(1);
    // The column takes 100 of 102 stretch parts until it reaches its maximum width; the two side
    // stretches then share the rest. A 1000 wide page has 960 inside the padding, so 440 for the
    // column and 260 on each side.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    // Must stay the last item of the column: setContent counts back from it.
    m_column->addStretch(1);
    setScrollContent(scroll, sheet);
    page->addWidget(scroll, 1);
    DpadInitialFocus::attach(scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RoutePageFrame(backdrop));
}

void AuthScaffold::setHeader(const QString &title, const QString &subtitle)
{
    // The title is held twice, by the page title and by the visible label, so both are set
    // together.
    m_pageTitle->setPageTitle(title);
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

void AuthScaffold::setContent(QWidget *content)
{
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        // Hidden at once but deleted only when control returns to the event loop, so content may
        // ask for its own replacement from one of its signal handlers. Each call needs a newly
        // built widget.
        m_content->deleteLater();
    }
    m_content = content;
    // Above the closing stretch, so a short form stays at the top.
    m_column->insertWidget(m_column->count() - 1, content);
}

}
