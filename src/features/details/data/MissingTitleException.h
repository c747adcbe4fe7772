#pragma once

#include "base/AppException.h"
#include "core/models/MediaKind.h"

namespace zel {

// The sample catalogue has no title of that kind under the id.
class MissingTitleException : public AppException {
public:
    MissingTitleException(MediaKind kind, const QString &id)
        : AppException(QStringLiteral("No %1 with id \"%2\"").arg(mediaKindName(kind), id))
    {
    }
};

}
