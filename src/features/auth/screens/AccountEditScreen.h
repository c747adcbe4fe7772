#pragma once

#include "features/auth/data/AccountValidators.h"
#include "features/auth/data/AvatarPack.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zel {

class AccountEditController;
class AccountRepository;
class GlassTextField;

struct AccountEditTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingTop = 8;
    static constexpr int paddingBottom = 32;
    static constexpr int previewSize = 96;
    static constexpr qreal previewRadius = 48;
    static constexpr int gap = 12;
    static constexpr int groupGap = 16;
    static constexpr int mobileGap = 20;
    static constexpr int headerGap = 8;
    static constexpr int countryWidth = 104;
    static constexpr int countryLength = 3;
    static constexpr int numberLength = 15;
    static constexpr int saveGap = 24;
    static constexpr int buttonWidth = 160;
    static constexpr qreal messageSize = 13;
    static constexpr qreal hintAlpha = 0.7; // 4.5:1 on the light page
    static constexpr qreal emailSize = 13;
    static constexpr qreal emailAlpha = 0.6;
};

// The text of a local validation error of the account form.
QString accountFieldErrorText(AccountFieldError error);

// "/auth/edit": the signed-in account's name, username, mobile number and picture, over
// the account edit controller. A failed save keeps every draft and the chosen picture.
class AccountEditScreen final : public QWidget {
    Q_OBJECT
public:
    // Opens the picture picker over the account's packs, the current picture ringed;
    // nothing when dismissed. The premium feature owns the picker (packs are bought
    // through its checkout).
    using AvatarPicker = std::function<QCoro::Task<std::optional<AvatarPickResult>>(
        QWidget *context, AccountRepository &repository, std::optional<QString> selectedId)>;

    explicit AccountEditScreen(AvatarPicker pickAvatar, QWidget *parent = nullptr);
    ~AccountEditScreen() override;
    AccountEditController *controller() const { return m_controller; }

private:
    void showStatus();
    QWidget *form();
    void refreshForm();
    QCoro::Task<void> save();
    QCoro::Task<void> openPicker();

    AvatarPicker m_pickAvatar;
    AccountEditController *m_controller;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    int m_shownStatus = -1;
    struct FormParts;
    std::unique_ptr<FormParts> m_form;
};

}
