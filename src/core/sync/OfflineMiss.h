#pragma once

#include "base/AppException.h"

namespace zel {

// A read that needs the network while offline, with nothing cached to show instead.
class OfflineMiss : public AppException {
public:
    OfflineMiss() : AppException(QStringLiteral("OfflineMiss: content is not available offline")) {}
};

}
