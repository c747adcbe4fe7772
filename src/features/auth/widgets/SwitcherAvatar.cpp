/*
 * Lays a profile's artwork inside a fixed margin and paints a ring in that margin when the profile
 * is active.
 */
#include "SwitcherAvatar.h"

#include "core/widgets/media/ArtworkImage.h"
#include "features/auth/widgets/ProfileSwitcherSheet.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

using Tokens = ProfileSwitcherTokens;

SwitcherAvatar::SwitcherAvatar(const Profile &profile, bool active, QWidget *parent)
    : QWidget(parent), m_active(active)
{
    // Every tile keeps the ring's room, so that the pictures line up whichever is active.
    constexpr int margin = Tokens::activeRingGap + Tokens::activeRingWidth;
    // With a margin of 3 + 3 = 6 the widget is 80 + 12 = 92 square, which fits the tile width of
    // 96.
    setFixedSize(Tokens::avatarSize + 2 * margin, Tokens::avatarSize + 2 * margin);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(margin, margin, margin, margin);
    auto *art = new ArtworkImage;
    art->setFixedSize(Tokens::avatarSize, Tokens::avatarSize);
    // No url is passed, so the picture comes from the profile's seed.
    art->setSource(std::nullopt, profile.artSeed(), MediaShape::circle, GlassGlyph::person);
    box->addWidget(art);
}

// A pen is centred on its path, so the box is drawn in by half the width, 1.5. The stroke then
// covers 0 to 3 from the edge, is not clipped, and leaves 3 clear before the picture at 6.
QRectF SwitcherAvatar::ringBox() const
{
    const qreal half = Tokens::activeRingWidth / 2.0;
    return QRectF(rect()).adjusted(half, half, -half, -half);
}

void SwitcherAvatar::paintEvent(QPaintEvent *)
{
    if (!m_active)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(GlassTheme::of(this).accent, Tokens::activeRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ringBox());
}

}
