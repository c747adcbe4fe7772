#pragma once

#include "base/ChangeNotifier.h"

namespace zel {

class KeyValueStore;

// Whether the first-start introduction is done; while false, "/" leads to
// "/onboarding". False until loadOnboardingState has read the stored flag.
ValueNotifier<bool> &onboardingCompleted();

// Start-up: reads "onboarding.completed" (absent: false). A flag that cannot be read
// counts as completed, so a damaged store never traps the user in the introduction.
void loadOnboardingState(KeyValueStore &preferences);
// Marks onboarding done for this run at once, then stores it; a failed write is
// logged and the introduction shows again at the next start.
void completeOnboarding(KeyValueStore &preferences);

}
