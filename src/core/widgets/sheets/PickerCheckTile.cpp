/*
 * Draws a picker row whose selection is fixed at construction, shown by a trailing check mark and
 * reported to accessibility.
 */
#include "PickerCheckTile.h"

#include "core/focus/DpadKeys.h"
#include "core/widgets/KitSupport.h"

#include <QPainter>

namespace zel {

PickerCheckmark::PickerCheckmark(QWidget *parent) : QWidget(parent)
{
    // Clicks on the mark fall through to the tile beneath it, so the whole row stays clickable.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize PickerCheckmark::sizeHint() const
{
    return {int(PickerCheckTokens::checkSize), int(PickerCheckTokens::checkSize)};
}

void PickerCheckmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassGlyphs::paint(painter, GlassGlyph::check, rect(), accentColorOf(this));
}

PickerCheckTile::PickerCheckTile(const QString &title, bool selected, QWidget *parent)
    : AppListTile(title, parent), m_selected(selected)
{
    if (selected)
        setTrailing(new PickerCheckmark);
}

QAccessible::State PickerCheckTile::semanticsState() const
{
    QAccessible::State state;
    state.selectable = true;
    // Selected and checked both come from m_selected, so the two can't disagree.
    state.selected = m_selected;
    state.checkable = true;
    state.checked = m_selected;
    return state;
}

QString PickerCheckTile::semanticsLabel() const
{
    return semanticsJoin({title(), subtitle()});
}

bool PickerCheckTile::isActivationKey(const QKeyEvent *event) const
{
    return isDpadActivateKey(event);
}

}
