/*
 * Connects a card's long press to the preview opener held in one shared slot. The slot is read
 * when the press happens, not when the action is built, so cards made before the opener is
 * installed work once it is.
 */
#include "CardPreview.h"

#include "base/ProcessServices.h"

namespace zel {

namespace {

MediaPreviewOpener &installedPreviewOpener()
{
    return ProcessServices::get([] { return std::make_unique<MediaPreviewOpener>(); });
}

}

void setMediaPreviewOpener(MediaPreviewOpener opener) { installedPreviewOpener() = std::move(opener); }

std::function<void(QWidget *context)> cardPreviewAction(QList<MediaItem> items, qsizetype index)
{
    return [items = std::move(items), index](QWidget *context) {
        if (const auto &open = installedPreviewOpener())
            open(context, items, index);
    };
}

GlassMediaCard::Actions withMediaPreview(GlassMediaCard::Actions actions, QPointer<QWidget> context,
                                         QList<MediaItem> items, qsizetype index)
{
    const std::function<void()> preview = [context, open = cardPreviewAction(std::move(items), index)] {
        // The QPointer turns null when its widget is destroyed, so a later press does nothing.
        if (context)
            open(context);
    };
    actions.onLongPress = preview;
    return actions;
}

}
