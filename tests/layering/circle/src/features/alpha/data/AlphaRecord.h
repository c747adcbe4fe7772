#pragma once

// Each include below is of another feature's data/ or controllers/, allowed on its own;
// together alpha -> beta -> gamma -> alpha close a circle: refused.
#include "features/beta/controllers/BetaController.h"
