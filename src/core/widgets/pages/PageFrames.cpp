/*
 * Provides the frames around a page: a shell marker, a background, a title row and a column of
 * capped width. The marker is set on the shell's page area and looked up from widgets inside it;
 * RoutePageFrame uses it to decide whether to paint. CappedPageScaffold puts a GlassPageHeader
 * above the body in a centred column and wraps the whole in a RoutePageFrame.
 */
#include "PageFrames.h"

#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusTree.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/ButtonStrings.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/WidgetScope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

constexpr ScopeKey<bool> inShellKey("zel_in_app_shell");

}

// Without a marked page area to be found from the context, the answer is false.
bool AppShellScope::isInShell(const QWidget *context) { return inShellKey.valueOr(context, false); }

void AppShellScope::markPageArea(QWidget *pageArea) { inShellKey.provide(pageArea, true); }

RoutePageFrame::RoutePageFrame(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

bool RoutePageFrame::event(QEvent *event)
{
    // Moving to another parent or a change in the scope can alter both the shell answer and the
    // theme, so the frame repaints.
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange)
        update();
    return QWidget::event(event);
}

void RoutePageFrame::paintEvent(QPaintEvent *)
{
    // Inside the shell nothing is filled, which lets what lies behind the page show through.
    if (AppShellScope::isInShell(this))
        return;
    QPainter painter(this);
    painter.fillRect(rect(), GlassTheme::of(this).background);
}

GlassPageHeader::GlassPageHeader(const QString &title, std::function<void()> onBack, QWidget *parent) : QWidget(parent)
{
    using T = GlassPageHeaderTokens;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(T::paddingStart, T::paddingTop, T::paddingEnd, T::paddingBottom);
    layout->setSpacing(T::gap);
    FocusTree::markChrome(this);
    if (onBack) {
        m_back = new AppIconButton(GlassGlyph::chevronBack, ButtonStrings::of(this).back, this);
        m_back->setOnPressed(std::move(onBack));
        m_back->setMirroredInRightToLeft(true);
        layout->addWidget(m_back);
    }
    m_title = new GlassLabel(QString(), T::titleSize, QFont::DemiBold, this);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(m_title, 1);
    // Set last, because setTitle writes to the label and also to the back button if there is one.
    setTitle(title);
}

void GlassPageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    // The button's label only says back; the description adds which page it belongs to.
    if (m_back)
        m_back->setAccessibleDescription(title);
}

// Appended after the title, whose stretch pushes the widget to the end of the row; several stand
// in the order they were added.
void GlassPageHeader::addTrailing(QWidget *widget) { layout()->addWidget(widget); }

bool GlassPageHeader::event(QEvent *event)
{
    // The button holds a copy of its label, so the text is fetched again when the language or
    // direction changes.
    if (m_back && (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LanguageChange))
        m_back->setLabel(ButtonStrings::of(this).back);
    return QWidget::event(event);
}

CappedPageScaffold::CappedPageScaffold(const QString &title, QWidget *body, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    // Made without a parent; the layout of the RoutePageFrame below adopts it.
    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(CappedPageScaffoldTokens::maxWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new GlassPageHeader(title, std::move(onBack), m_column);
    column->addWidget(m_header);
    column->addWidget(body, 1);
    // The column takes the width up to its cap; the stretches share what is left.
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With stretches of 1, 100 and 1 the column gets about 98 percent of the width until it
    // reaches its cap, and from there the two sides grow equally.
    centre->addStretch(1);
    centre->addWidget(m_column, 100);
    centre->addStretch(1);
    DpadInitialFocus::attach(page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RoutePageFrame(page, this));
}

}
