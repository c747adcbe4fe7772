/*
 * Hands out one shared notifier, or the installed override while there is one.
 */
#include "ActiveProfile.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

// Not owned; it must outlive its use here.
ValueNotifier<QString> *g_override = nullptr;

}

ValueNotifier<QString> &activeProfileId()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<ValueNotifier<QString>>(QStringLiteral("p1")); });
}

void setActiveProfileIdNotifier(ValueNotifier<QString> *notifier) { g_override = notifier; }

}
