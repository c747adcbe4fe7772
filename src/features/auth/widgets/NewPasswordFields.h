#pragma once

#include <QList>
#include <QObject>
#include <optional>

namespace zel {

class AuthFieldError;
struct AuthGroupField;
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
    // Both fields for a field group: the password with the hint and its error under it,
    // the confirmation with the mismatch.
    QList<AuthGroupField> groupFields() const;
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
