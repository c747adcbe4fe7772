#pragma once

#include "core/models/LyricLine.h"

#include <QList>
#include <QString>

namespace zel {

// Reads the text of an LRC lyrics file into timed lines sorted by time. Lines without a
// time tag (title, artist and other metadata, plain text) are dropped; a line with
// several time tags gives one entry per tag; an [offset:±ms] tag shifts every line
// earlier (positive) or later (negative), never before the start.
QList<LyricLine> parseLrc(const QString &text);

}
