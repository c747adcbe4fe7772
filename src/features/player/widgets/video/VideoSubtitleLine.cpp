/*
 * Paints the current subtitle text over the film, stacking its lines upwards from the bottom edge.
 * setText and the settings signal only store a new text or size and ask for a repaint; paintEvent
 * works out the layout afresh from those values and the widget's size.
 */
#include "VideoSubtitleLine.h"

#include "core/settings/SettingsService.h"
#include "platform/glass/painting/GlassPainter.h"

#include <QPainter>

namespace zel {

using SubtitleTokens = VideoSubtitleLineTokens;

VideoSubtitleLine::VideoSubtitleLine(QWidget *parent) : QWidget(parent), m_size(appSettings().subtitleFontSize())
{
    setObjectName(QStringLiteral("video-subtitle-line"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A new size in the settings resizes the line on screen at once.
    connect(&appSettings(), &ChangeNotifier::changed, this, [this] {
        const SubtitleFontSize size = appSettings().subtitleFontSize();
        // The handler is not told which setting changed, so an unchanged size ends here without a
        // repaint.
        if (size == m_size)
            return;
        m_size = size;
        if (!m_text.isEmpty())
            update();
    });
}

qreal VideoSubtitleLine::scaleFor(SubtitleFontSize size)
{
    switch (size) {
    case SubtitleFontSize::small:
        return SubtitleTokens::smallScale;
    case SubtitleFontSize::large:
        return SubtitleTokens::largeScale;
    case SubtitleFontSize::normal:
        break;
    }
    return 1.0;
}

void VideoSubtitleLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void VideoSubtitleLine::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    // The base size of 32 becomes 25.6 at the small scale and 44.8 at the large one.
    const QFont font = GlassText::font(this, SubtitleTokens::fontSize * scaleFor(m_size),
                                       QFont::Normal);
    const qreal lineHeight = GlassText::lineHeight(font);
    const qreal room = width() - 2 * SubtitleTokens::paddingSide;
    const QStringList lines = m_text.split(u'\n');
    qreal bottom = height() - SubtitleTokens::paddingBottom;
    // Bottom line first, each on its own box.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // Caps the box so both side margins stay free: a widget 800 wide leaves 768.
        const qreal lineWidth = qMin(room, GlassText::width(font, *line));
        const QRectF box((width() - lineWidth) / 2, bottom - lineHeight, lineWidth, lineHeight);
        painter.fillRect(box, QColor::fromRgbF(0, 0, 0, SubtitleTokens::boxAlpha));
        const Qt::LayoutDirection direction = line->isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        GlassText::drawLine(painter, box, *line, font, Qt::white, Qt::AlignCenter, direction);
        bottom -= lineHeight;
    }
}

}
