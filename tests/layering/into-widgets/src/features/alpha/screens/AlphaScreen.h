#pragma once

// A page of one feature built from another feature's widget: refused.
#include "features/beta/widgets/BetaCard.h"
