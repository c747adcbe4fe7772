#include "AppBottomSheet.h"

#include "core/navigation/DismissOnRouteChange.h"
#include "platform/router/RouterView.h"

#include "platform/glass/controls/GlassLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>

namespace zel {

using Tokens = AppBottomSheetTokens;

namespace {

int naturalHeight(const QWidget *widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

}

AppBottomSheet::AppBottomSheet(QWidget *content, const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!title.isEmpty() || trailing) {
        m_titleRow = new QWidget(this);
        auto *row = new QHBoxLayout(m_titleRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new GlassLabel(title, Tokens::titleSize, QFont::DemiBold, m_titleRow);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        row->addWidget(label, 1);
        if (trailing)
            row->addWidget(trailing);
    }
    content->setParent(this);
}

GlassSheet::Frame AppBottomSheet::frameFor(int windowWidth)
{
    if (windowWidth >= Tokens::floatingFromWidth)
        return {Tokens::floatingMargin, Tokens::floatingRadius};
    return {0, 0};
}

QCoro::Task<QVariant> AppBottomSheet::show(QWidget *context, std::function<QWidget *()> buildContent, const QString &title)
{
    auto *sheet = new AppBottomSheet(buildContent(), title);
    auto *entry = new GlassSheet(sheet, &AppBottomSheet::frameFor);
    // A sheet belongs to its page: leaving the page closes it.
    new DismissOnRouteChange(entry, RouterView::routerOf(context), [entry] { entry->close(); });
    co_return co_await GlassOverlayEntry::present(context, entry);
}

int AppBottomSheet::titleRowHeight() const
{
    return m_titleRow ? m_titleRow->sizeHint().height() + Tokens::titleGap : 0;
}

QRect AppBottomSheet::contentRect(int width) const
{
    const int inner = std::max(0, width - Tokens::paddingStart - Tokens::paddingEnd);
    // Only a floating sheet (the window is at least 600 wide) caps its content.
    const bool capped = window() && window()->width() >= Tokens::floatingFromWidth;
    const int contentWidth = capped ? std::min(inner, Tokens::maxContentWidth) : inner;
    const int top = Tokens::paddingTop + titleRowHeight();
    const QRect logical(Tokens::paddingStart + (inner - contentWidth) / 2, top, contentWidth,
                        naturalHeight(m_content, contentWidth));
    return QStyle::visualRect(layoutDirection(), QRect(0, 0, width, top + logical.height()), logical);
}

int AppBottomSheet::heightForWidth(int width) const
{
    return contentRect(width).bottom() + 1 + Tokens::paddingBottom;
}

bool AppBottomSheet::event(QEvent *event)
{
    // The content changed its size hints: the sheet's height follows.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(event);
}

void AppBottomSheet::resizeEvent(QResizeEvent *)
{
    if (m_titleRow) {
        const QRect row(Tokens::paddingStart, Tokens::paddingTop, std::max(0, width() - Tokens::paddingStart - Tokens::paddingEnd),
                        m_titleRow->sizeHint().height());
        m_titleRow->setGeometry(QStyle::visualRect(layoutDirection(), rect(), row));
    }
    // The content gets the room the sheet has, never more: a sheet held below its
    // natural height keeps its content's end (the footer with its call to action) in
    // view, and the content's body scrolls.
    const QRect content = contentRect(width());
    m_content->setGeometry(content.x(), content.y(), content.width(),
                           std::max(0, height() - content.y() - Tokens::paddingBottom));
}

}
