#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;

namespace zel {

class AppButton;
class GlassLabel;

// Asks for the password and deletes the account. Completes with true once the account
// is gone; a failure stays in the sheet with its reason, ready for another try.
class DeleteAccountSheet final : public QWidget {
    Q_OBJECT
public:
    explicit DeleteAccountSheet(QWidget *parent = nullptr);

    static QCoro::Task<bool> show(QWidget *context);

    QCoro::Task<void> submit();
    bool busy() const { return m_busy; }
    QString errorText() const;

private:
    void showError(const std::optional<QString> &key);

    QLineEdit *m_password = nullptr;
    GlassLabel *m_error = nullptr;
    AppButton *m_delete = nullptr;
    bool m_busy = false;
};

}
