#pragma once

#include <QList>

class QWidget;

namespace zel {

class MediaItem;

// A column of related titles for the side column of two-column pages: a small poster,
// the title and the subtitle (digits in the language for movies and series); the
// column is the focus section `focusKey`. Nothing for no items.
QWidget *relatedTileList(const QList<MediaItem> &items, const QString &focusKey);

}
