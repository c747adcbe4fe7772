#include "GlassScrollBarStyle.h"

#include "platform/glass/painting/GlassFaces.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace zel {

GlassScrollBarStyle::GlassScrollBarStyle(QStyle *base) : QProxyStyle(base) {}

void GlassScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                             QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // Transient bars fade in and out: their look changes from frame to frame.
    if (control != CC_ScrollBar || !bar || proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove and the pages beside the handle depend on the bar's size and state,
    // not on where the handle stands: a picture of them is kept. The handle and the
    // buttons, small and painted over the groove, are drawn as they are.
    const SubControls over = SC_ScrollBarSlider | SC_ScrollBarSubLine | SC_ScrollBarAddLine;
    if (const SubControls under = bar->subControls & ~over) {
        const QByteArray key = GlassFaces::Key("scrollbar") << under << bar->state << bar->activeSubControls
                               << bar->orientation << bar->upsideDown << bar->direction << bar->palette.cacheKey();
        GlassFaces::draw(*painter, bar->rect, key, [&](QPainter &face, const QRectF &box) {
            QStyleOptionSlider part = *bar;
            part.subControls = under;
            part.rect = box.toRect();
            QProxyStyle::drawComplexControl(control, &part, &face, widget);
        });
    }
    if (const SubControls parts = bar->subControls & over) {
        QStyleOptionSlider part = *bar;
        part.subControls = parts;
        QProxyStyle::drawComplexControl(control, &part, painter, widget);
    }
}

}
