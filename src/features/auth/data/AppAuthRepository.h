#pragma once

#include <QCoroTask>

namespace zel {

class AuthRepository;
class DemoAuthRepository;

// The process's auth repository: the service's one once initAppAuthRepository has run,
// else the built-in stand-in.
AuthRepository &appAuthRepository();
// The built-in stand-in; it keeps nothing across launches.
DemoAuthRepository &demoAuthRepository();

// Start-up: builds the service's repository over appApiClient() and the keychain,
// installs the client's user-key and auth-failure hooks, restores the stored session,
// then publishes the repository. Runs once; later calls return at once.
QCoro::Task<void> initAppAuthRepository();

// Tests install their own repository; nullptr removes it together with the one
// initAppAuthRepository built and the client hooks it installed.
void setAppAuthRepository(AuthRepository *repository);

}
