/*
 * Draws the four-colour mark from vector paths and puts it beside a word inside an app button. The
 * paths are parsed once into a shared list, and the logo's paint step scales them from view box
 * units to the widget. The button adds no painting of its own: it hands a row of logo and label to
 * its base class as custom content.
 */
#include "GoogleBrandButton.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/utils/SvgPathData.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zel {

GoogleGLogo::GoogleGLogo(qreal size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(qCeil(size), qCeil(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

const QList<GoogleGLogo::Segment> &GoogleGLogo::segments()
{
    // The mark as Google publishes it for sign-in buttons, in its 48 × 48 view box.
    static const QList<Segment> marks{
        {QColor(0xEA, 0x43, 0x35),
         parseSvgPathData(u"M24 9.5c3.54 0 6.71 1.22 9.21 3.6l6.85-6.85C35.9 2.38 30.47 0 24 0 14.62 0 6.51 5.38 2.56 "
                          u"13.22l7.98 6.19C12.43 13.72 17.74 9.5 24 9.5z")},
        {QColor(0xFB, 0xBC, 0x05),
         parseSvgPathData(u"M10.53 28.59c-.48-1.45-.76-2.99-.76-4.59s.27-3.14.76-4.59l-7.98-6.19C.92 16.46 0 20.12 0 "
                          u"24c0 3.88.92 7.54 2.56 10.78l7.97-6.19z")},
        {QColor(0x34, 0xA8, 0x53),
         parseSvgPathData(u"M24 48c6.48 0 11.93-2.13 15.89-5.81l-7.73-6c-2.15 1.45-4.92 2.3-8.16 2.3-6.26 "
                          u"0-11.57-4.22-13.47-9.91l-7.98 6.19C6.51 42.62 14.62 48 24 48z")},
        {QColor(0x42, 0x85, 0xF4),
         parseSvgPathData(u"M46.98 24.55c0-1.57-.15-3.09-.38-4.55H24v9.02h12.94c-.58 2.96-2.26 5.48-4.78 7.18l7.73 "
                          u"6c4.51-4.18 7.09-10.36 7.09-17.65z")},
    };
    return marks;
}

void GoogleGLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // Moves before scaling, so the centring offset is in widget pixels; the other way round it
    // would be scaled too. At the default size the factor is 18 / 48 = 0.375.
    painter.translate((width() - side) / 2, (height() - side) / 2);
    painter.scale(side / GoogleBrandTokens::viewBox, side / GoogleBrandTokens::viewBox);
    painter.setPen(Qt::NoPen);
    for (const Segment &segment : segments())
        painter.fillPath(segment.path, segment.colour);
}

GoogleBrandButton::GoogleBrandButton(std::function<void()> onTap, qreal minWidth, QWidget *parent)
    : AppButton(appLocalizations().authGoogle, parent)
{
    setSize(AppButtonSize::regular);
    setMinWidth(minWidth);
    auto *content = new QWidget;
    // Covers the logo and label as well, so a click on them reaches the button.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(GoogleBrandTokens::markGap);
    row->addStretch();
    row->addWidget(new GoogleGLogo);
    row->addWidget(new GlassLabel(appLocalizations().authGoogle, GoogleBrandTokens::wordSize, QFont::DemiBold));
    row->addStretch();
    setCustomContent(content);
    setOnPressed(std::move(onTap));
}

}
