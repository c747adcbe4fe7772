#pragma once

namespace zel {

// What the active profile's maturity rules say about playing an item: allowed, blocked
// for this profile, or unverified (the profile could not be checked and the item is
// mature, so it stays locked).
enum class ProfileGateVerdict { allowed, blocked, unverified };

}
