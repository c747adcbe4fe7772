/*
 * Keeps one flag for the whole process, true until a caller changes it.
 */
#include "DownloadAvailability.h"

namespace zel {
namespace {

bool g_downloadsAvailable = true;

}

bool downloadsAvailable() { return g_downloadsAvailable; }

void setDownloadsAvailable(bool available) { g_downloadsAvailable = available; }

}
