/*
 * Shared base of the film pictures: a widget that lets input through, counts shown frames and can
 * outlive its owner.
 */
#include "VideoPicture.h"

namespace zel {

VideoPicture::VideoPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("video-picture"));
    // The surface above takes the clicks and the keys.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

bool VideoPicture::leaveOwner()
{
    QWidget *owner = parentWidget();
    QWidget *window = owner ? owner->window() : nullptr;
    if (!window || window == owner)
        return false;
    hide();
    // The window becomes the parent, so the owner's destruction no longer deletes the picture.
    setParent(window);
    return true;
}

void VideoPicture::countFrameShown()
{
    ++m_framesShown;
    emit frameShown();
}

}
