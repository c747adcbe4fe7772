#pragma once

#include "core/models/MediaSource.h"

#include <QString>

namespace zel {

// The built-in catalogue's media: files the build makes and installs with the program
// (see cmake/SampleMedia.cmake), one per item that plays, named after the item's id.

// The folder holding them, found relative to the running program: the same relative
// place in an installed prefix (<prefix>/share/zelvanta/sample-media beside bin/) and in
// the build tree.
QString sampleMediaDirectory();

// The sample song or video made for the item with this id: its local file and its
// length. The id must be one the build made a file for.
MediaSource sampleAudioSource(const QString &itemId);
MediaSource sampleVideoSource(const QString &itemId);

}
