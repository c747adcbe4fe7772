#pragma once

#include "core/navigation/DocumentTitle.h"

namespace zel {

// A page's window title: the branded title for as long as the page lives.
class PageTitle : public DocumentTitle {
    Q_OBJECT
public:
    PageTitle(QWidget *page, const QString &title) : DocumentTitle(page, brandedTitle(title)) {}

    void setPageTitle(const QString &title) { setTitle(brandedTitle(title)); }
};

}
