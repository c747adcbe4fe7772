#pragma once

#include "features/alpha/data/AlphaRecord.h"
