#pragma once

#include "features/auth/data/AvatarPack.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class AccountRepository;
class CheckoutController;

struct AvatarPickerTokens {
    static constexpr int tileSize = 64;
    static constexpr qreal tileRadius = 32;
    static constexpr int tileGap = 12;
    static constexpr qreal lockedOpacity = 0.4;
    static constexpr qreal ringWidth = 3;
    static constexpr qreal lockGlyph = 20;
    static constexpr qreal headerSize = 16;
    static constexpr int headerGap = 10;
    static constexpr int packGap = 20;
    static constexpr int spinnerSize = 14;
    static constexpr int spinnerGap = 8;
    static constexpr int progressPadding = 32;
    static constexpr int messagePadding = 24;
    static constexpr qreal messageSize = 15;
    static constexpr qreal messageAlpha = 0.7;
    static constexpr int retryWidth = 120;
    static constexpr qreal maxHeightShare = 0.7;
    static constexpr qreal badgeAlpha = 0.16;
    static constexpr qreal badgeMutedAlpha = 0.7;
};

// "Free", or the price in the locale's digits and grouping followed by the currency.
QString avatarPackPriceLabel(const AvatarPack &pack);

// "Choose a picture": the account's picture packs with their badges, the chosen
// picture ringed and locked ones dimmed. A free or unlocked picture is picked, a locked
// premium one asks for the premium offer, a pack sold on its own is bought through the
// checkout, when the service offers one.
class AvatarPackPickerSheet : public QWidget {
    Q_OBJECT
public:
    AvatarPackPickerSheet(AccountRepository &repository, std::optional<QString> selectedId, QWidget *parent = nullptr);
    ~AvatarPackPickerSheet() override;
    // Opens the sheet; nothing when dismissed.
    static QCoro::Task<std::optional<AvatarPickResult>> show(QWidget *context, AccountRepository &repository,
                                                             std::optional<QString> selectedId);
    bool hasFailed() const { return m_failed; }

private:
    QCoro::Task<void> load();
    QCoro::Task<void> purchase(AvatarPack pack);
    void choose(const AvatarPack &pack, const AvatarOption &option);
    void rebuild();
    QWidget *packsView();

    AccountRepository &m_repository;
    std::optional<QString> m_selectedId;
    std::optional<QList<AvatarPack>> m_packs;
    bool m_failed = false;
    std::optional<QString> m_purchasing;
    CheckoutController *m_checkout = nullptr;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
};

}
