#pragma once

#include "core/data/CatalogueMode.h"

namespace zel::test {

// Runs the process on the built-in sample catalogue for the life of the object, as the
// app without a service does; a service session again afterwards.
class ScopedSampleCatalogue {
public:
    ScopedSampleCatalogue() { setCatalogueMode(CatalogueMode::sample); }
    ~ScopedSampleCatalogue() { setCatalogueMode(CatalogueMode::service); }
    ScopedSampleCatalogue(const ScopedSampleCatalogue &) = delete;
    ScopedSampleCatalogue &operator=(const ScopedSampleCatalogue &) = delete;
};

}
