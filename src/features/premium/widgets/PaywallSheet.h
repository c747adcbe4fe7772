#pragma once

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class AppButton;
class CheckoutController;
class PremiumController;

struct PaywallSheetTokens {
    static constexpr int maxWidth = 560;
    static constexpr int pagePadding = 20;
    static constexpr qreal sheetHeightShare = 0.78;
    static constexpr int loadingPadding = 40;
    static constexpr int errorPadding = 24;
    static constexpr qreal errorIconSize = 36;
    static constexpr int heroSize = 72;
    static constexpr qreal heroIconSize = 34;
    static constexpr qreal titleSize = 24;
    static constexpr qreal taglineSize = 15;
    static constexpr qreal taglineAlpha = 0.6;
    static constexpr qreal trialHeadlineSize = 20;
    static constexpr qreal strikeSize = 18;
    static constexpr qreal freePriceSize = 26;
    static constexpr int trialPriceGap = 12;
    static constexpr qreal trialThenSize = 13;
    static constexpr int memberPadding = 16;
    static constexpr qreal memberIconSize = 28;
    static constexpr qreal memberTitleSize = 16;
    static constexpr qreal memberLineSize = 14;
    static constexpr int planGap = 10;
    static constexpr int sectionGap = 20;
    static constexpr qreal perkIconAlpha = 0.8;
    static constexpr qreal footerTextSize = 14;
    static constexpr int footerGap = 10;
    static constexpr int ctaMaxWidth = 440;
    static constexpr qreal cancelAnytimeAlpha = 0.55;
    static constexpr QRgb warningColour = 0xffff9f0a;
};

// The one premium interface: the membership, the trial offer, the plans, what premium
// includes, and one call to action that signs in, starts the trial, pays through the
// checkout or activates the membership. A bottom sheet from the account hub, and the
// body of the "/premium" page.
class PaywallSheet final : public QWidget {
    Q_OBJECT
public:
    explicit PaywallSheet(bool modal, QWidget *parent = nullptr);
    ~PaywallSheet() override;

    // Opens the sheet; true when a purchase, trial or activation succeeded in it.
    static QCoro::Task<std::optional<bool>> show(QWidget *context);

    CheckoutController *checkout() const { return m_checkout; }
    QScrollArea *body() const { return m_scroll; }
    QSize sizeHint() const override;
    QCoro::Task<void> runCta();
    void selectPlan(const QString &planId);

private:
    void rebuild();
    QWidget *buildBody();
    QWidget *buildFooter();
    QWidget *planList();
    CheckoutController *ensureCheckout();
    QCoro::Task<void> upgrade();
    void close(std::optional<bool> result);

    bool m_modal = false;
    PremiumController &m_controller;
    CheckoutController *m_checkout = nullptr;
    std::optional<QString> m_selectedId;
    QVBoxLayout *m_layout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_content = nullptr;
};

// The page of "/premium": the paywall as a page.
class PremiumScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PremiumScreen(QWidget *parent = nullptr);
    PaywallSheet *paywall() const { return m_paywall; }

private:
    PaywallSheet *m_paywall = nullptr;
};

}
