#pragma once

namespace zel {

class DetailRepository;

// The process's detail repository: empty until start-up installs the service's one.
DetailRepository *appDetailRepository();
// The installed repository, else the sample catalogue's.
const DetailRepository &detailRepositoryOrSample();
// Start-up, once: the service's repository over appApiClient(); a second call keeps it.
void initAppDetailRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppDetailRepository(DetailRepository *repository);

}
