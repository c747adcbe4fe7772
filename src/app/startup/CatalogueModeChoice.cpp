/*
 * Chooses the catalogue; the switch counts only as a whole argument, in exact case.
 */
#include "CatalogueModeChoice.h"

namespace zel {

CatalogueMode catalogueModeFor(const QStringList &arguments, bool serviceConfigured)
{
    if (!serviceConfigured || arguments.contains(QLatin1String(kSampleCatalogueSwitch)))
        return CatalogueMode::sample;
    return CatalogueMode::service;
}

}
