/*
 * Shows a list of actions as rows in a bottom sheet and reports which one was picked. Each action
 * row closes the sheet with its own index as the result, and the awaiting show turns that result
 * into an optional int. The cancel row closes it without a value, which comes out as no choice.
 */
#include "LibraryActionSheet.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QVBoxLayout>

namespace zel {
namespace {

QWidget *buildLibraryActionList(const QList<LibraryAction> &actions, const QString &cancelLabel)
{
    auto *section = new GlassGroupedSection;
    section->setObjectName(QStringLiteral("library-actions"));
    SectionFocusScope::attach(section, QStringLiteral("library-actions"));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const LibraryAction &action = actions.at(i);
        auto *tile = new AppListTile(action.label);
        tile->setObjectName(action.key);
        if (action.destructive) {
            const auto red = [](const GlassTheme &theme) { return theme.destructive; };
            tile->setLeadingGlyph(action.glyph, red);
            tile->setTitleColour(red);
        } else {
            tile->setLeadingGlyph(action.glyph);
        }
        SectionFocusItem::tag(tile, action.key);
        // The index is captured by value, so each row keeps its own position: the third action
        // closes the sheet with 2.
        QObject::connect(tile, &QAbstractButton::clicked, tile,
                         [tile, i] { GlassOverlayEntry::closeEnclosing(tile, QVariant(int(i))); });
        section->addRow(tile);
    }
    // An empty label, the default, leaves the cancel row out.
    if (!cancelLabel.isEmpty()) {
        auto *cancel = new AppListTile(cancelLabel);
        cancel->setObjectName(QStringLiteral("library-action-cancel"));
        SectionFocusItem::tag(cancel, cancel->objectName());
        QObject::connect(cancel, &QAbstractButton::clicked, cancel, [cancel] { GlassOverlayEntry::closeEnclosing(cancel); });
        section->addRow(cancel);
    }
    return section;
}

}

QCoro::Task<std::optional<int>> LibraryActionSheet::show(QWidget *context, QString title, QList<LibraryAction> actions,
                                                         QString cancelLabel)
{
    auto sheet = AppBottomSheet::show(
        context, [actions, cancelLabel] { return buildLibraryActionList(actions, cancelLabel); }, title);
    const QVariant chosen = co_await std::move(sheet);
    // Validity has to be tested before the conversion: toInt on an invalid QVariant gives 0, which
    // would pass for the first action.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toInt();
}

}
