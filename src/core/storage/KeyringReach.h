#pragma once

#include <QCoroTask>
#include <chrono>

namespace zel {

// Whether a keyring answers on the desktop's session bus (the Secret Service, or KWallet
// on KDE), running already or started on demand, within limit. The keychain library is
// asked only after this said yes: without a keyring it waits on D-Bus time-outs of its
// own, tens of seconds for a keyring daemon that never comes up.
QCoro::Task<bool> keyringAnswers(std::chrono::milliseconds limit);

}
