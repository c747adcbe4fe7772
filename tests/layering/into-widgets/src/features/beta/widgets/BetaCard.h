/*
 * An empty type, just enough for another feature's header to include.
 */
#pragma once

struct BetaCard {};
