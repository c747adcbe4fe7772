#pragma once

#include "core/downloads/DownloadEngineTypes.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class QWidget;

namespace zel {

// Asks which quality to download: nothing to choose from gives none and one choice
// gives that one, both at once; otherwise a sheet lists each quality with its size when
// known ("quality-<index>"), and dismissing it gives none.
QCoro::Task<std::optional<DownloadQuality>> showQualityPicker(QWidget *context, QList<DownloadQuality> qualities);

}
