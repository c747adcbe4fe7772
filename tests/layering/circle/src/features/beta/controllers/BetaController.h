#pragma once

#include "features/gamma/data/GammaRecord.h"
