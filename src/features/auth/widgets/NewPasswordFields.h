#pragma once

#include <QObject>
#include <optional>

class QVBoxLayout;

namespace zel {

class AuthFieldError;
class AuthPasswordRequirementRow;
class ObscuredGlassTextField;

// A new password and its confirmation, with the length hint and both errors, as the
// registration and reset forms ask for them.
class NewPasswordFields : public QObject {
    Q_OBJECT
public:
    NewPasswordFields(const QString &namePrefix, const QString &passwordLabel, const QString &confirmationLabel,
                      QObject *parent);
    ObscuredGlassTextField *password() const { return m_password; }
    ObscuredGlassTextField *confirmation() const { return m_confirmation; }
    // The hint and the errors, to go under the field group.
    void addMessages(QVBoxLayout *column);
    // Sets both errors; true when both are valid. The password is not trimmed.
    bool validate();

private:
    ObscuredGlassTextField *m_password = nullptr;
    ObscuredGlassTextField *m_confirmation = nullptr;
    AuthPasswordRequirementRow *m_requirement = nullptr;
    AuthFieldError *m_passwordError = nullptr;
    AuthFieldError *m_confirmationError = nullptr;
};

// "auth.validation." key for a new password, or nothing.
std::optional<QString> validateNewPassword(const QString &password);

}
