/*
 * Lays out the head of a library page as a column of toolbar, title and subtitle, leaving out the
 * parts that have no content. The constructor creates everything once, and the accessors return
 * nullptr for a part that was left out. The "new playlist" button at the end is a ready-made
 * action that a page can pass to the header.
 */
#include "LibraryPageHeader.h"

#include "core/focus/FocusTree.h"
#include "LibraryIcons.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

LibraryPageHeader::LibraryPageHeader(const QString &title, const QString &subtitle, const QString &focusId,
                                     int horizontalPadding, std::function<void()> onBack, QList<QWidget *> actions,
                                     QWidget *parent)
    : QWidget(parent)
{
    using T = LibraryPageHeaderTokens;
    // Worked out before onBack is moved into the button, since a moved-from function can no longer
    // be tested reliably. It also picks the top margin: 8 with a toolbar, 24 without.
    const bool hasToolbar = onBack || !actions.isEmpty();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, hasToolbar ? T::topWithToolbar : T::topWithoutToolbar,
                               horizontalPadding, 0);
    column->setSpacing(0);
    if (hasToolbar) {
        m_toolbar = new QWidget;
        m_toolbar->setObjectName(focusId);
        // The scope belongs to the toolbar and not to the whole header, so a header without a
        // toolbar has no scope of this focus id.
        SectionFocusScope::attach(m_toolbar, focusId);
        auto *row = new QHBoxLayout(m_toolbar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(T::actionGap);
        if (onBack) {
            m_back = new AppIconButton(libraryIcon(62415), appLocalizations().buttonBack);
            m_back->setObjectName(QStringLiteral("library-back"));
            m_back->setMirroredInRightToLeft(true);
            m_back->setOnPressed(std::move(onBack));
            m_back->setAccessibleDescription(title);
            SectionFocusItem::tag(m_back, QStringLiteral("back"));
            FocusTree::markChrome(m_back);
            row->addWidget(m_back);
        }
        // Pushes the actions to the end edge, even when there is no back button before them.
        row->addStretch();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            // The ids follow the position in the list, "action-0" first, so inserting an action
            // ahead of others shifts the focus ids of those behind it.
            SectionFocusItem::tag(actions.at(i), QStringLiteral("action-%1").arg(i));
            row->addWidget(actions.at(i));
        }
        column->addWidget(m_toolbar);
        column->addSpacing(T::titleGap);
    }
    if (!title.isEmpty()) {
        m_title = new GlassLabel(title, T::titleSize, QFont::Bold);
        m_title->setObjectName(QStringLiteral("library-title"));
        m_title->setLetterSpacing(T::titleLetterSpacing);
        column->addWidget(m_title);
    }
    if (!subtitle.isEmpty()) {
        column->addSpacing(T::subtitleGap);
        m_subtitle = new GlassLabel(subtitle, T::subtitleSize);
        m_subtitle->setObjectName(QStringLiteral("library-subtitle"));
        m_subtitle->setAlpha(T::subtitleAlpha);
        column->addWidget(m_subtitle);
    }
}

NewPlaylistButton::NewPlaylistButton(std::function<void()> onPressed, QWidget *parent)
    : AppIconButton(libraryIcon(62601), appLocalizations().libraryNewPlaylist, parent)
{
    setObjectName(QStringLiteral("library-new-playlist"));
    setOnPressed(std::move(onPressed));
}

}
