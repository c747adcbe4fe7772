#pragma once

#include "base/ChangeNotifier.h"
#include "features/auth/data/Account.h"
#include "features/auth/data/AccountValidators.h"
#include "features/auth/data/AvatarPack.h"

#include <QCoroTask>
#include <QMap>
#include <optional>

namespace zel {

class AccountException;
class AccountRepository;
class AuthRepository;

enum class AccountEditStatus { loading, ready, error };
enum class AccountField { name, username, mobile };
enum class AccountSaveError { network, generic, avatarPremium, avatarPurchase };

// The edit-account page's state: the account as last loaded (the baseline), four text
// drafts, a chosen picture, field errors and the outcome of the last save. A save sends
// only what changed and then puts the new identity into the session.
class AccountEditController : public ChangeNotifier {
    Q_OBJECT
public:
    AccountEditController(AuthRepository &auth, AccountRepository &accounts, QObject *parent = nullptr);

    AccountEditStatus status() const { return m_status; }
    bool saving() const { return m_saving; }
    const std::optional<Account> &baseline() const { return m_baseline; }
    const std::optional<AvatarOption> &pendingAvatar() const { return m_pendingAvatar; }
    const std::optional<AccountSaveError> &saveError() const { return m_saveError; }
    const std::optional<QString> &saveErrorMessage() const { return m_saveErrorMessage; }

    // The drafts; editing any clears every field error and server message.
    ValueNotifier<QString> &nameController() { return m_name; }
    ValueNotifier<QString> &usernameController() { return m_username; }
    ValueNotifier<QString> &countryController() { return m_country; }
    ValueNotifier<QString> &numberController() { return m_number; }

    QCoro::Task<void> load();
    QCoro::Task<bool> save();
    // Choosing the saved picture again clears the pending one.
    void pickAvatar(const std::optional<AvatarOption> &option);

    std::optional<AccountFieldError> fieldError(AccountField field) const;
    std::optional<QString> serverMessage(AccountField field) const;
    bool dirty() const;
    bool canSave() const;
    // After this nothing is announced any more.
    void dispose();

private:
    bool nameChanged() const;
    bool handleChanged() const;
    bool mobileChanged() const;
    bool avatarChanged() const;
    void applyBaseline(const Account &account);
    void clearErrors();
    void notify();
    void mapFailure(const AccountException &failure);
    bool collectServerMessages(const AccountException &failure);
    void storeSession(const AccountUpdateResult &result, bool avatarChanged, const std::optional<AvatarOption> &sent);

    AuthRepository &m_auth;
    AccountRepository &m_accounts;
    AccountEditStatus m_status = AccountEditStatus::loading;
    bool m_saving = false;
    std::optional<Account> m_baseline;
    std::optional<AvatarOption> m_pendingAvatar;
    ValueNotifier<QString> m_name;
    ValueNotifier<QString> m_username;
    ValueNotifier<QString> m_country;
    ValueNotifier<QString> m_number;
    QMap<AccountField, AccountFieldError> m_fieldErrors;
    QMap<AccountField, QString> m_serverMessages;
    std::optional<AccountSaveError> m_saveError;
    std::optional<QString> m_saveErrorMessage;
    bool m_disposed = false;
};

}
