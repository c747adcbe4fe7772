/*
 * Assembles a detail page as a scrolling column of hero, body and trailing stretch, with a
 * floating back button and a tint painted behind it all. The constructor picks a column count from
 * the screen width, and each resize decides again from the real width. Both go through buildBody,
 * which asks the page's body callback for widgets only when the decision differs from the stored
 * one. The back button lies outside the layout, so it is placed by hand when the content resizes
 * and raised again after a body is inserted.
 */
#include "DetailScaffold.h"

#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/ScrollMemory.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "DetailHero.h"
#include "DetailLayout.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace zel {
namespace {

struct ScaffoldTokens {
    static constexpr qreal tintTop = 0.32;
    static constexpr qreal tintMiddle = 0.1;
    static constexpr qreal tintMiddleStop = 0.45;
    static constexpr int backStart = 8;
    static constexpr int backTop = 4;
};

// Null entries are skipped, so a page can list optional parts directly, such as the null that
// advisoryChips returns for no advisories. The closing stretch keeps the widgets packed at the
// top.
QWidget *stackOf(const QList<QWidget *> &children, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *child : children)
        if (child)
            layout->addWidget(child);
    layout->addStretch(1);
    return column;
}

}

// The options are moved into m_options first, so the body below must read m_options and not the
// emptied parameter. m_column is initialised last because it is installed on m_content.
DetailScaffold::DetailScaffold(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)),
      m_scroll(pageScrollArea(QStringLiteral("detail-scroll"), this)), m_content(new QWidget),
      m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("detail-scaffold"));
    new PageTitle(this, m_options.documentTitle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_column->setContentsMargins(0, 0, 0, std::max(DetailLayoutTokens::bottomGap, PageScrollTokens::floatingButtonClearance));
    m_column->setSpacing(0);
    if (m_options.hero)
        m_column->addWidget(m_options.hero);
    // The stretch goes in before the body exists; buildBody later inserts the body by index,
    // between the hero and this stretch.
    m_column->addStretch(1);
    // The backdrop stays put behind the page, so the content is see-through: it must
    // not claim to fill its rectangle, or scrolling would move stale pixels around.
    setScrollContent(m_scroll, m_content);
    if (!m_options.storageKey.isEmpty())
        new ScrollMemory(m_scroll, m_options.storageKey);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_options.hero)
            m_options.hero->setShrinkOffset(value);
    });

    // Back sits at the top of the page and scrolls away with it, so that nothing the
    // page shows ever passes under it.
    auto *back = new AppIconButton(GlassGlyph::chevronBack, appLocalizations().buttonBack, m_content);
    back->setObjectName(QStringLiteral("detail-back"));
    back->setMirroredInRightToLeft(true);
    back->setOnPressed([this] {
        if (m_options.onBack)
            m_options.onBack();
    });
    FocusTree::markChrome(back);
    // m_back has to be set before the event filter is installed and before buildBody runs, since
    // placeBack and buildBody both use it without a null check.
    m_back = back;
    m_content->installEventFilter(this);
    // No real width is known yet, so the screen decides, and a missing screen counts as 0 and
    // gives one column. On a 1440 screen two columns are built first; if the page then turns out
    // 700 wide, resizeEvent rebuilds it as one.
    buildBody(DetailTwoColumn::isTwoColumn(std::nullopt, screen() ? screen()->size().width() : 0));
}

void DetailScaffold::buildBody(bool twoColumn)
{
    // m_twoColumn starts empty, which equals neither true nor false, so the first call gets
    // through whatever the decision. Without a body callback it stays empty and isTwoColumn()
    // answers false.
    if (m_twoColumn == twoColumn || !m_options.body)
        return;
    m_twoColumn = twoColumn;
    if (m_body) {
        // Deletion waits for the event loop, so the old body is still in the layout when the new
        // one arrives; hiding it keeps it from taking up space meanwhile.
        m_body->hide();
        m_body->deleteLater();
    }
    // The callback must hand out new widgets on every call, because those placed in the previous
    // body are deleted along with it.
    const DetailBody body = m_options.body(twoColumn);
    m_body = new QWidget(m_content);
    m_body->setObjectName(twoColumn ? QStringLiteral("detail-body:two") : QStringLiteral("detail-body:one"));
    m_body->setFixedWidth(std::min(width(), DetailLayoutTokens::maxBodyWidth));
    auto *row = new QHBoxLayout(m_body);
    row->setSpacing(DetailLayoutTokens::columnGap);
    if (twoColumn) {
        row->setContentsMargins(DetailLayoutTokens::twoColumnPadding, 0, DetailLayoutTokens::twoColumnPadding, 0);
        QWidget *side = stackOf(body.side, m_body);
        side->setObjectName(QStringLiteral("detail-side"));
        side->setFixedWidth(DetailLayoutTokens::sideColumnWidth);
        row->addWidget(side, 0, Qt::AlignTop);
        QWidget *main = stackOf(body.main, m_body);
        main->setObjectName(QStringLiteral("detail-main"));
        row->addWidget(main, 1, Qt::AlignTop);
    } else {
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(stackOf(body.oneColumn, m_body), 1, Qt::AlignTop);
    }
    // Index 1 follows the hero and index 0 stands in when there is none, which keeps the body
    // above the trailing stretch.
    m_column->insertWidget(m_options.hero ? 1 : 0, m_body, 0, Qt::AlignHCenter);
    // A newly added sibling stacks on top, so without this the body could cover the button.
    m_back->raise();
}

bool DetailScaffold::eventFilter(QObject *watched, QEvent *event)
{
    // The content is watched rather than the scaffold, because the right-to-left position is
    // measured from the content's own width.
    if (watched == m_content && event->type() == QEvent::Resize)
        placeBack();
    return QWidget::eventFilter(watched, event);
}

void DetailScaffold::placeBack()
{
    // The size must be settled first, as the right-to-left x subtracts the button's width: 800
    // wide content and a 48 wide button give 800 - 48 - 8 = 744.
    m_back->adjustSize();
    const int x = layoutDirection() == Qt::RightToLeft ? m_content->width() - m_back->width() - ScaffoldTokens::backStart
                                                       : ScaffoldTokens::backStart;
    m_back->move(x, ScaffoldTokens::backTop);
    m_back->raise();
}

void DetailScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int bodyWidth = std::min(width(), DetailLayoutTokens::maxBodyWidth);
    if (m_body)
        m_body->setFixedWidth(bodyWidth);
    // The decision uses the full width, not the capped one; the 0 is ignored because a measured
    // width is given.
    buildBody(DetailTwoColumn::isTwoColumn(qreal(width()), 0));
}

void DetailScaffold::paintEvent(QPaintEvent *)
{
    const GlassTheme theme = GlassTheme::of(this);
    // The theme is read at each paint, so the tint follows whichever theme is current. Its alpha
    // falls from 0.32 at the top to 0.1 at 45% of the height and to 0 at the bottom.
    const QColor seed = coverSeedColor(m_options.artSeed, theme.isDark());
    QPainter painter(this);
    QLinearGradient tint(0, 0, 0, height());
    tint.setColorAt(0, GlassTheme::withAlpha(seed, ScaffoldTokens::tintTop));
    tint.setColorAt(ScaffoldTokens::tintMiddleStop, GlassTheme::withAlpha(seed, ScaffoldTokens::tintMiddle));
    tint.setColorAt(1, GlassTheme::withAlpha(seed, 0));
    painter.fillRect(rect(), tint);
}

}
