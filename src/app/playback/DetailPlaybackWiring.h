#pragma once

namespace zel {

// The player's deep links fetch the items this run has not seen from the detail
// service (the sample catalogue until start-up installs the service's repository).
void connectPlayerDeepLinksToDetails();

// Song radio: the playback controller tops its queue up with the service's related
// songs once the related-items service exists.
void attachRelatedQueue();

}
