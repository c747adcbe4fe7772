#pragma once

#include <QWidget>

namespace zel {

class AppIconButton;
class ArtworkImage;
class GlassLabel;

struct HomeHeaderTokens {
    static constexpr int verticalPadding = 8;
    static constexpr int gap = 12;
    static constexpr qreal titleSize = 32;
    static constexpr qreal titleLetterSpacing = -0.5;
    static constexpr int avatarSize = 34;
};

// The top of the home page: the page title and, in the focus section "home:header",
// the account button (sign in, or the signed-in user's avatar); both open "/auth".
// Its texts follow a change of language at once.
class HomeHeader : public QWidget {
    Q_OBJECT
public:
    explicit HomeHeader(qreal horizontalPadding, QWidget *parent = nullptr);

    AppIconButton *accountButton() const { return m_account; }

private:
    void showSession();
    void showTexts();

    GlassLabel *m_title = nullptr;
    AppIconButton *m_account = nullptr;
    ArtworkImage *m_avatar = nullptr;
};

}
