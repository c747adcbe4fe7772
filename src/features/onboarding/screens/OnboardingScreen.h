#pragma once

#include "core/focus/FocusFrameOverlay.h"
#include "platform/glass/controls/GlassButtonBase.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QList>
#include <QWidget>

class QStackedWidget;

namespace zel {

class AppButton;

struct OnboardingTokens {
    static constexpr int iconCircle = 120;
    static constexpr qreal iconSize = 56;
    static constexpr qreal iconTintAlpha = 0.16;
    static constexpr qreal titleSize = 26;
    static constexpr qreal bodySize = 16;
    static constexpr qreal bodyAlpha = 0.7;
    static constexpr int bodyMaxWidth = 520;
    static constexpr int pageGap = 20;
    static constexpr int buttonWidth = 200;
    static constexpr int buttonGap = 12;
    static constexpr int dotSize = 10;
    static constexpr int dotActiveWidth = 24;
    static constexpr int dotGap = 8;
    static constexpr qreal dotIdleAlpha = 0.5;
    static constexpr qreal dotFrameRadius = dotSize / 2.0 + FocusFrameTokens::outset;
    static constexpr int padding = 24;
};

// One introduction page: a large icon in a tinted circle, a title and a body text.
class OnboardingPage final : public QWidget {
    Q_OBJECT
public:
    OnboardingPage(GlassGlyph glyph, const QString &title, const QString &body, QWidget *parent = nullptr);
};

// One dot per page; a dot jumps to its page. Reads as "Page N of 3".
class OnboardingPageDot final : public GlassButtonBase {
    Q_OBJECT
public:
    OnboardingPageDot(int page, int count, QWidget *parent = nullptr);
    void setCurrent(bool current);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_current = false;
};

// The first-start introduction at "/onboarding": three pages, Skip on each, Next, and
// on the last page Get Started or Add Profile. Finishing stores that onboarding is done.
class OnboardingScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageCount = 3;

    explicit OnboardingScreen(QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int index);
    // Stores the flag and leaves for "/" (or the account hub to add a profile); a
    // second finish while one runs does nothing.
    void finish(bool addProfile);
    bool isFinishing() const { return m_finishing; }

private:
    void syncControls();

    QStackedWidget *m_pages = nullptr;
    QList<OnboardingPageDot *> m_dots;
    AppButton *m_next = nullptr;
    AppButton *m_getStarted = nullptr;
    AppButton *m_addProfile = nullptr;
    QList<QWidget *> m_finishButtons;
    bool m_finishing = false;
};

}
