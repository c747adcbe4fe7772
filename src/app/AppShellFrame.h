#pragma once

#include "platform/router/Page.h"

class QVBoxLayout;

namespace zel {

// The frame the shell route keeps around its pages: a page area that takes edge swipes
// back, inside the root back interceptor with its two-second exit window. It works on
// the app's history.
class AppShellFrame : public ShellFrame {
    Q_OBJECT
public:
    explicit AppShellFrame(QWidget *parent = nullptr);

    void setPage(QWidget *page) override;

private:
    QWidget *m_pageArea;
    QVBoxLayout *m_pageLayout;
};

}
