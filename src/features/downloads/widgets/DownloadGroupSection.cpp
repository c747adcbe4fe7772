/*
 * Lays out a group's header row and leaves room below it for the tiles. The section holds no
 * downloads and does not fold itself: presses go to the two callbacks, and the owner decides what
 * follows. An expanded section gets its tiles through setTiles() after construction.
 */
#include "DownloadGroupSection.h"

#include "core/focus/SectionFocusItem.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

// The expanded state is taken once and picks the chevron's glyph; nothing here changes it later,
// so showing the other state takes a new section. The name is also the stem of the button names:
// "x" gives "x-toggle" and "x-delete".
DownloadGroupSection::DownloadGroupSection(const QString &name, const QString &title, bool expanded,
                                           std::function<void()> onToggle, std::function<void()> onDelete,
                                           QWidget *parent)
    : QWidget(parent), m_expanded(expanded)
{
    using T = DownloadGroupSectionTokens;
    setObjectName(name);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(T::tileGap);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(T::headerGap);
    auto *label = new GlassLabel(title, T::titleSize, QFont::Bold);
    // The stretch gives the title the spare width and pushes both buttons to the trailing edge.
    row->addWidget(label, 1);
    auto *chevron = new AppIconButton(expanded ? GlassGlyph::chevronDown : GlassGlyph::chevronForward, title);
    chevron->setObjectName(name + QStringLiteral("-toggle"));
    chevron->setMirroredInRightToLeft(true);
    chevron->setStyle(AppIconButtonStyle::plain);
    chevron->setSize(AppButtonSize::small);
    chevron->setOnPressed(std::move(onToggle));
    SectionFocusItem::tag(chevron, chevron->objectName());
    row->addWidget(chevron);
    auto *remove = new AppIconButton(GlassGlyph::trash, appLocalizations().downloadsDeleteGroup(title));
    remove->setObjectName(name + QStringLiteral("-delete"));
    remove->setStyle(AppIconButtonStyle::plain);
    remove->setSize(AppButtonSize::small);
    remove->setOnPressed(std::move(onDelete));
    SectionFocusItem::tag(remove, remove->objectName());
    row->addWidget(remove);
    m_column->addWidget(header);
}

// Adds below whatever the column already holds, so a second call would stack another widget rather
// than replace the first. The layout makes the tiles a child of the section.
void DownloadGroupSection::setTiles(QWidget *tiles) { m_column->addWidget(tiles); }

}
