/*
 * Asks the live application and its style, so a QApplication must exist first.
 */
#include "ReducedMotion.h"

#include <QApplication>
#include <QStyle>

namespace zel {

bool platformReducesMotion()
{
    return !QApplication::isEffectEnabled(Qt::UI_AnimateMenu)
        && QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration) == 0;
}

}
