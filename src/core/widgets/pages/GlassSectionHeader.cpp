/*
 * Lays out a title that takes the spare width and, given a label and a callback, an action chip
 * after it. The chip's maximum width follows the top-level window, so it is set again whenever the
 * header is shown or resized.
 */
#include "GlassSectionHeader.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppChip.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>

namespace zel {

using Tokens = GlassSectionHeaderTokens;

GlassSectionHeader::GlassSectionHeader(const QString &title, const QString &actionLabel,
                                       std::function<void()> onAction, SectionHeaderActionRole role, QWidget *parent)
    : QWidget(parent)
{
    // Keeps the row equally tall at least to this height with or without a chip.
    setMinimumHeight(Tokens::minHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Tokens::gap);
    m_title = new GlassLabel(title, Tokens::titleSize, QFont::Bold, this);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_title, 1);
    if (!actionLabel.isEmpty() && onAction) {
        m_action = new AppChip(actionLabel, this);
        // Every rail has one: it is read with the rail's title.
        if (!title.isEmpty())
            m_action->setAccessibleName(appLocalizations().sectionActionName(actionLabel, title));
        // The callback is moved away here, so the check for an empty one has to come before.
        m_action->setOnPressed(std::move(onAction));
        if (role == SectionHeaderActionRole::link)
            m_action->setTrailingGlyph(GlassGlyph::chevronForward);
        m_action->setDestructive(role == SectionHeaderActionRole::destructive);
        layout->addWidget(m_action);
    }
}

void GlassSectionHeader::limitAction()
{
    // A window 800 wide allows the chip 360. Not done in the constructor, where the header may not
    // be in its final window yet.
    if (m_action)
        m_action->setMaximumWidth(int(window()->width() * Tokens::actionMaxWidthFraction));
}

bool GlassSectionHeader::event(QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        limitAction();
    return QWidget::event(event);
}

}
