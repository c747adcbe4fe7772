#pragma once

namespace zel {

// Whether this run can download at all. Sample mode has no service to download from:
// title pages then show the download control as unavailable.
bool downloadsAvailable();
void setDownloadsAvailable(bool available);

}
