#include "LibraryIcons.h"

#include <QHash>

namespace zel {

GlassGlyph libraryIcon(int codePoint)
{
    static const QHash<int, GlassGlyph> table{
        {62415, GlassGlyph::chevronBack}, // back
        {62442, GlassGlyph::add},         // My List
        {62531, GlassGlyph::musicNote},   // likes
        {62570, GlassGlyph::more},        // more options
        {62571, GlassGlyph::musicNote},   // songs
        {62601, GlassGlyph::add},         // new playlist
        {62629, GlassGlyph::search},      // browse
        {62700, GlassGlyph::download},    // downloaded
        {63073, GlassGlyph::error},       // error
        {63204, GlassGlyph::search},      // no results
        {63270, GlassGlyph::playlist},    // playlists
        {63309, GlassGlyph::person},      // sign in
        {63344, GlassGlyph::play},        // continue watching
        {63517, GlassGlyph::musicNote},   // albums
        {63608, GlassGlyph::inbox},       // nothing here
        {63738, GlassGlyph::library},     // empty library
    };
    return table.value(codePoint, GlassGlyph::none);
}

}
