#pragma once

#include "platform/router/Page.h"

class QVBoxLayout;

namespace zel {

class AppShell;

// The frame the shell route keeps around its pages: the app shell (navigation,
// overlays) whose page area takes edge swipes back, inside the root back interceptor
// with its two-second exit window. It works on the app's router and history.
class AppShellFrame : public ShellFrame {
    Q_OBJECT
public:
    explicit AppShellFrame(QWidget *parent = nullptr);

    void setPage(QWidget *page) override;
    AppShell *shell() const { return m_shell; }

private:
    QVBoxLayout *m_layout = nullptr;
    AppShell *m_shell = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
};

}
