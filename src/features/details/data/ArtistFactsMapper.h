#pragma once

#include "core/models/details/ArtistFacts.h"

#include <QJsonObject>

namespace zel {

// The facts of the service's artist body. Never fails: a value of an unexpected type is
// skipped.
ArtistFacts artistFactsFromJson(const QJsonObject &json);

}
