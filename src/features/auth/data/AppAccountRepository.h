#pragma once

#include <QCoroTask>

namespace zel {

class AccountRepository;

// The service's account repository once initAppAccountRepository has run, else one
// stand-in over the app's auth repository, made on first use.
AccountRepository &appAccountRepository();
QCoro::Task<void> initAppAccountRepository();
// Tests install their own; nullptr removes it and the one start-up built.
void setAppAccountRepository(AccountRepository *repository);

}
