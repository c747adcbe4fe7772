#pragma once

#include "platform/glass/painting/GlassGlyph.h"

namespace zel {

// The library's icons by the code points of the icon font its designs name, mapped to
// the app's own glyphs in one table; an unknown code point has no glyph.
GlassGlyph libraryIcon(int codePoint);

}
