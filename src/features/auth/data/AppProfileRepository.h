#pragma once

namespace zel {

class ProfileRepository;
class DemoProfileRepository;

// The service's profiles once initAppProfileRepository has run, else the sample list.
ProfileRepository &appProfileRepository();
DemoProfileRepository &demoProfileRepository();
// Start-up, once: the service's repository on the configured API base.
void initAppProfileRepository();
// Tests install their own; nullptr removes it and the one start-up built.
void setAppProfileRepository(ProfileRepository *repository);

}
