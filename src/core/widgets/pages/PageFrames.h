#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class AppIconButton;
class GlassLabel;

struct GlassPageHeaderTokens {
    static constexpr int paddingStart = 8;
    static constexpr int paddingTop = 8;
    static constexpr int paddingEnd = 16;
    static constexpr int paddingBottom = 8;
    static constexpr int gap = 8;
    static constexpr qreal titleSize = 20;
};

struct CappedPageScaffoldTokens {
    static constexpr int maxWidth = 640;
};

// Whether a page is shown inside the application shell. The shell marks its page area;
// pages outside it (standalone routes) bring their own glass scaffold.
struct AppShellScope {
    static bool isInShell(const QWidget *context);
    static void markPageArea(QWidget *pageArea);
};

// The frame of a page: inside the shell the child simply fills it; outside, a glass
// scaffold in the theme's background goes behind it.
class RoutePageFrame : public QWidget {
    Q_OBJECT
public:
    explicit RoutePageFrame(QWidget *child, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// A page's header: a round glass back button (its chevron mirrored right-to-left),
// then the title on one line. Back describes itself with the title: a page that opens
// with the focus on Back tells a reader where it is.
class GlassPageHeader : public QWidget {
    Q_OBJECT
public:
    GlassPageHeader(const QString &title, std::function<void()> onBack, QWidget *parent = nullptr);

    AppIconButton *backButton() const { return m_back; }
    GlassLabel *titleLabel() const { return m_title; }
    void setTitle(const QString &title);
    // A control after the title (a page's refresh button).
    void addTrailing(QWidget *widget);

protected:
    bool event(QEvent *event) override;

private:
    AppIconButton *m_back = nullptr;
    GlassLabel *m_title = nullptr;
};

// The frame of standalone pages (settings, sign-in): a header and the body below it in
// a column at most 640 wide, centred, with first D-pad focus placed inside.
class CappedPageScaffold : public QWidget {
    Q_OBJECT
public:
    CappedPageScaffold(const QString &title, QWidget *body, std::function<void()> onBack = nullptr,
                       QWidget *parent = nullptr);

    GlassPageHeader *header() const { return m_header; }
    QWidget *column() const { return m_column; }

private:
    GlassPageHeader *m_header = nullptr;
    QWidget *m_column = nullptr;
};

}
