/*
 * Builds the layouts that hold the shell's pages and attaches back handling: back requests are
 * caught on the whole frame, edge swipes on the page area inside it.
 */
#include "AppShellFrame.h"

#include "EdgeSwipeBack.h"
#include "RootBackInterceptor.h"

#include <QVBoxLayout>

namespace zel {

AppShellFrame::AppShellFrame(QWidget *parent) : ShellFrame(parent), m_pageArea(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageArea);
    m_pageLayout = new QVBoxLayout(m_pageArea);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);

    // Each helper is a QObject child of the widget it serves and is destroyed with it.
    new RootBackInterceptor(this, appHistory(), {});
    new EdgeSwipeBack(m_pageArea, appHistory());
}

void AppShellFrame::setPage(QWidget *page)
{
    page->setParent(m_pageArea);
    m_pageLayout->addWidget(page);
}

}
