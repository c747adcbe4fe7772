#include "LibraryIcons.h"

#include <QHash>

namespace zel {

GlassGlyph libraryIcon(int codePoint)
{
    static const QHash<int, GlassGlyph> table{
        {62334, GlassGlyph::pencil},         // rename
        {62415, GlassGlyph::chevronBack},    // back
        {62442, GlassGlyph::add},            // My List
        {62531, GlassGlyph::musicNote},      // likes
        {62570, GlassGlyph::more},           // more options
        {62571, GlassGlyph::musicNote},      // songs
        {62572, GlassGlyph::musicNote},      // no songs
        {62600, GlassGlyph::play},           // play
        {62601, GlassGlyph::add},            // new playlist
        {62629, GlassGlyph::search},         // browse
        {62633, GlassGlyph::shuffle},        // shuffle
        {62660, GlassGlyph::trash},          // remove, delete
        {62700, GlassGlyph::download},       // downloaded
        {62751, GlassGlyph::queue},          // sort
        {63073, GlassGlyph::error},          // error
        {63204, GlassGlyph::search},         // no results
        {63270, GlassGlyph::playlist},       // playlists
        {63309, GlassGlyph::person},         // sign in
        {63344, GlassGlyph::play},           // continue watching
        {63346, GlassGlyph::chevronForward}, // open
        {63517, GlassGlyph::musicNote},      // albums
        {63568, GlassGlyph::playlist},       // add to playlist
        {63608, GlassGlyph::inbox},          // nothing here
        {63738, GlassGlyph::library},        // empty library
    };
    return table.value(codePoint, GlassGlyph::none);
}

}
