#include "ActiveProfile.h"

namespace zel {
namespace {

ValueNotifier<QString> *g_override = nullptr;

}

ValueNotifier<QString> &activeProfileId()
{
    if (g_override)
        return *g_override;
    static ValueNotifier<QString> notifier(QStringLiteral("p1"));
    return notifier;
}

void setActiveProfileIdNotifier(ValueNotifier<QString> *notifier) { g_override = notifier; }

}
