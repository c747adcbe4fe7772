#pragma once

#include "core/widgets/buttons/AppIconButton.h"

#include <QWidget>
#include <functional>

namespace zel {

class GlassLabel;

struct LibraryPageHeaderTokens {
    static constexpr int topWithToolbar = 8;
    static constexpr int topWithoutToolbar = 24;
    static constexpr int actionGap = 10;
    static constexpr int titleGap = 8;
    static constexpr int subtitleGap = 4;
    static constexpr qreal titleSize = 28;
    static constexpr qreal titleLetterSpacing = -0.5;
    static constexpr qreal subtitleSize = 14;
    static constexpr qreal subtitleAlpha = 0.6;
};

// The head of a library page: a toolbar (a back button, then the actions at the end)
// when there is anything to put in it, the focus scope named by the focus id; then the
// title and an optional subtitle. Back describes itself with the title, so that a page
// that opens with the focus on it tells a reader where it is.
class LibraryPageHeader final : public QWidget {
    Q_OBJECT
public:
    LibraryPageHeader(const QString &title, const QString &subtitle, const QString &focusId, int horizontalPadding,
                      std::function<void()> onBack = nullptr, QList<QWidget *> actions = {}, QWidget *parent = nullptr);

    QWidget *toolbar() const { return m_toolbar; }
    AppIconButton *backButton() const { return m_back; }
    GlassLabel *titleLabel() const { return m_title; }
    GlassLabel *subtitleLabel() const { return m_subtitle; }

private:
    QWidget *m_toolbar = nullptr;
    AppIconButton *m_back = nullptr;
    GlassLabel *m_title = nullptr;
    GlassLabel *m_subtitle = nullptr;
};

// The round glass "+" that starts a new playlist.
class NewPlaylistButton final : public AppIconButton {
    Q_OBJECT
public:
    explicit NewPlaylistButton(std::function<void()> onPressed, QWidget *parent = nullptr);
};

}
