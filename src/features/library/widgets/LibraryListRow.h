#pragma once

#include "core/focus/MediaFocusable.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <functional>
#include <optional>

namespace zel {

class AppIconButton;
class GlassLabel;

struct LibraryListRowTokens {
    static constexpr int minHeight = 64;
    static constexpr qreal radius = 12;
    static constexpr int paddingStart = 12;
    static constexpr int paddingTop = 8;
    static constexpr int paddingEnd = 4;
    static constexpr int paddingBottom = 8;
    static constexpr int numberWidth = 28;
    static constexpr qreal numberSize = 14;
    static constexpr int numberGap = 8;
    static constexpr int leadingSize = 48;
    static constexpr int artworkRequest = 96;
    static constexpr qreal roundRadius = 24;
    static constexpr qreal squareRadius = 8;
    static constexpr int leadingGap = 12;
    static constexpr qreal titleSize = 16;
    static constexpr int subtitleGap = 2;
    static constexpr qreal subtitleSize = 14;
    static constexpr qreal fadedAlpha = 0.6;
    static constexpr int trailingGap = 8;
};

// What one library row shows and does.
struct LibraryListRowData {
    QString title;
    QString subtitle;
    QString semanticLabel;
    std::function<void()> onTap;
    qint64 artSeed = 0;
    std::optional<QString> artworkUrl;
    QWidget *leading = nullptr; // replaces the artwork; the row takes it
    GlassGlyph placeholder = GlassGlyph::musicNote;
    bool roundArtwork = false;
    std::optional<int> position; // from 0; shown from 1
    std::optional<QString> trailingText;
    std::function<void()> onMore;
    std::function<void()> onLongPress;
};

// A row of a library list: an optional track number, the artwork (or a given leading
// widget), title and subtitle, an optional trailing text and a "more" button. The
// whole row is one focusable button read by its semantic label.
class LibraryListRow final : public MediaFocusable {
    Q_OBJECT
public:
    explicit LibraryListRow(LibraryListRowData data, QWidget *parent = nullptr);

    GlassLabel *numberLabel() const { return m_number; }
    GlassLabel *subtitleLabel() const { return m_subtitle; }
    AppIconButton *moreButton() const { return m_more; }

private:
    GlassLabel *m_number = nullptr;
    GlassLabel *m_subtitle = nullptr;
    AppIconButton *m_more = nullptr;
};

}
