#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class AppIconButton;
class GlassLabel;
class PageTitle;

struct AuthScaffoldTokens {
    static constexpr qreal glowAlpha = 0.10;
    static constexpr QPointF glowAt{-0.9, -0.85};
    static constexpr qreal secondGlowAlpha = 0.07;
    static constexpr QPointF secondGlowAt{0.95, 0.55};
    static constexpr qreal glowRadius = 0.9;
    static constexpr int closeStart = 12;
    static constexpr int closeTop = 8;
    static constexpr int closeEnd = 12;
    static constexpr int paddingHorizontal = 20;
    static constexpr int paddingTop = 8;
    static constexpr int paddingBottom = 32;
    static constexpr int maxWidth = 440;
    static constexpr int headerGap = 28;
    static constexpr int markSize = 64;
    static constexpr qreal markIconSize = 30;
    static constexpr qreal markIconAlpha = 0.85;
    static constexpr int markGap = 16;
    static constexpr qreal titleSize = 26;
    static constexpr int titleGap = 8;
    static constexpr qreal subtitleSize = 15;
    static constexpr qreal subtitleAlpha = 0.6;
};

// An icon in a 64 glass oval, tinted with the accent: the mark above the auth forms
// and the account hub's invitation.
class AuthHeaderMark : public GlassSurface {
    Q_OBJECT
public:
    explicit AuthHeaderMark(GlassGlyph glyph, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GlassGlyph m_glyph{};
};

// The frame of the sign-in, registration and password pages: an ambient backdrop, the
// "Continue as guest" close button at the top start, and a centred column at most 440
// wide holding the header (icon, title, subtitle) and the page's own content.
class AuthScaffold : public QWidget {
    Q_OBJECT
public:
    AuthScaffold(const QString &title, const QString &subtitle, GlassGlyph icon, std::optional<QString> from,
                 QWidget *parent = nullptr);
    void setHeader(const QString &title, const QString &subtitle);
    // Replaces the content below the header; the scaffold owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    AppIconButton *closeButton() const { return m_close; }

private:
    PageTitle *m_pageTitle = nullptr;
    GlassLabel *m_title = nullptr;
    GlassLabel *m_subtitle = nullptr;
    AppIconButton *m_close = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};

}
