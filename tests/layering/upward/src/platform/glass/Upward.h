#pragma once

// A platform header reaching up into core: the layering check must refuse it.
#include "core/utils/Helper.h"
