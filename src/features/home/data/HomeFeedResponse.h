#pragma once

#include "core/models/HomeFeed.h"

#include <QJsonObject>

namespace zel {

// The home feed of GET "/feed/home": "sliders" become slides (eyebrow "FEATURED"),
// "sections" the rails (a section left without readable items is dropped, as is a
// section element that does not read), "featured" the one featured item when it is an
// object. Throws FormatException when "sliders" or "sections" is not a list, or the
// featured item does not read.
HomeFeed homeFeedFromResponse(const QJsonObject &json);

}
