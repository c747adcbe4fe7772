/*
 * Wraps a two-segment control and translates between its indices and ExploreLayout: 0 is cards, 1
 * is rows. The value goes in once at construction, and later selections come out through the
 * callback.
 */
#include "ExploreLayoutToggle.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassSegmentedControl.h"

#include <QHBoxLayout>

namespace zel {

ExploreLayoutToggle::ExploreLayoutToggle(ExploreLayout value, std::function<void(ExploreLayout)> onChanged,
                                         QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    m_control = new GlassSegmentedControl(
        {{.label = l10n.exploreLayoutCards, .glyph = GlassGlyph::library, .showLabel = false, .key = QStringLiteral("cards")},
         {.label = l10n.exploreLayoutRows, .glyph = GlassGlyph::playlist, .showLabel = false, .key = QStringLiteral("rows")}},
        this);
    m_control->setObjectName(QStringLiteral("explore-layout-toggle"));
    m_control->setLabel(l10n.exploreLayoutLabel);
    // This mapping, the segment order above and the handler below must agree, or a choice would
    // report the other layout. It is set before the signal is connected, so the initial selection
    // does not reach onChanged.
    m_control->setSelectedIndex(value == ExploreLayout::rows ? 1 : 0);
    m_control->setFixedWidth(ExploreLayoutToggleTokens::width);
    // The control lays its segments out from the start edge, so in right-to-left text
    // "cards" sits on the right without remapping indices.
    connect(m_control, &GlassSegmentedControl::segmentSelected, this, [onChanged = std::move(onChanged)](int index) {
        // Calling an empty std::function would throw, so a toggle built without a callback just
        // ignores the selection.
        if (onChanged)
            onChanged(index == 1 ? ExploreLayout::rows : ExploreLayout::cards);
    });
    // Focus given to this wrapper lands on the control inside it.
    setFocusProxy(m_control);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
}

}
