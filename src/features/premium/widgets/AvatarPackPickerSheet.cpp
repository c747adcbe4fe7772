/*
 * Shows the avatar packs in a sheet and ends with a picked avatar, a request for the paywall, or
 * nothing. The load() coroutine fetches the packs, and rebuild() replaces the whole content with a
 * spinner, a retry message or the pack list, depending on m_failed and m_packs. A tapped tile goes
 * through choose(), which closes the sheet with a result or starts purchase(). That coroutine uses
 * m_purchasing as its guard and reloads the packs after a payment. Both coroutines can outlast the
 * sheet, so they test a QPointer after awaiting and before touching members.
 */
#include "AvatarPackPickerSheet.h"

#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pages/FlowLayout.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AccountException.h"
#include "features/auth/data/AccountRepository.h"
#include "features/premium/controllers/CheckoutController.h"
#include "features/premium/data/CheckoutSession.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/ThemeColour.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>

namespace zel {
namespace {

using PickerTokens = AvatarPickerTokens;

// The ring over the chosen picture and the lock over a locked one.
class AvatarTileMarks : public QWidget {
public:
    AvatarTileMarks(bool chosen, bool locked, QWidget *parent) : QWidget(parent), m_chosen(chosen), m_locked(locked)
    {
        // The marks cover the whole face, so without this they would take the clicks meant for
        // what lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is taken once and not followed later, so the parent must already have its final
        // size when the marks are made.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassTheme theme = GlassTheme::of(this);
        if (m_chosen) {
            // A pen is centred on its path, so the ellipse is drawn half a ring width inside the
            // edge. With a ring of 3 on a tile of 64 the path runs from 1.5 to 62.5, and the
            // stroke just reaches the border instead of being cut off by it.
            const qreal half = PickerTokens::ringWidth / 2;
            painter.setPen(QPen(theme.accent, PickerTokens::ringWidth));
            painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
        }
        if (m_locked) {
            const qreal glyph = PickerTokens::lockGlyph;
            GlassGlyphs::paint(painter, GlassGlyph::lock,
                               QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph), theme.onSurface);
        }
    }

private:
    bool m_chosen = false;
    bool m_locked = false;
};

// Picks the badge by how the pack is sold. Only a purchasable pack also depends on ownership: an
// owned one gets the muted colour and a check, one still for sale shows its price in the accent
// colour with an add glyph.
AppBadge *avatarPackBadge(const AvatarPack &pack)
{
    const AppLocalizations &l10n = appLocalizations();
    const ThemeColour::Pick muted = [](const GlassTheme &glass) {
        return GlassTheme::withAlpha(glass.onSurface, PickerTokens::badgeMutedAlpha);
    };
    AppBadge *badge = nullptr;
    switch (pack.access) {
    case AvatarPackAccess::free:
        badge = new AppBadge(l10n.avatarPackFree);
        ThemeColour::set(badge, muted);
        break;
    case AvatarPackAccess::premium:
        badge = new AppBadge(l10n.avatarPackPremium);
        ThemeColour::set(badge, [](const GlassTheme &glass) { return glass.premium; });
        badge->setLeadingGlyph(GlassGlyph::star);
        break;
    case AvatarPackAccess::purchasable:
        badge = new AppBadge(pack.owned ? QString(l10n.avatarPackOwned) : avatarPackPriceLabel(pack));
        if (pack.owned)
            ThemeColour::set(badge, muted);
        else
            ThemeColour::set(badge, [](const GlassTheme &glass) { return glass.accent; });
        badge->setLeadingGlyph(pack.owned ? GlassGlyph::check : GlassGlyph::add);
        break;
    }
    // The pack id makes the name differ from pack to pack, so one badge can be found among
    // several.
    badge->setObjectName(QStringLiteral("avatar-pack-badge-") + pack.id);
    return badge;
}

// Builds the centred text block shared by the failed and the empty state. The action may be null,
// and then the text stands alone; otherwise the layout puts it into the box, which becomes its
// parent.
QWidget *pickerMessage(const QString &text, QWidget *action)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, PickerTokens::messagePadding, 0, PickerTokens::messagePadding);
    auto *label = new GlassLabel(text, PickerTokens::messageSize);
    label->setObjectName(QStringLiteral("avatar-picker-message"));
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setAlpha(PickerTokens::messageAlpha);
    column->addWidget(label);
    if (action)
        column->addWidget(action, 0, Qt::AlignHCenter);
    return box;
}

std::optional<double> parsedPrice(const std::optional<QString> &price)
{
    if (!price)
        return std::nullopt;
    bool ok = false;
    const double value = price->toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}

QString avatarPackPriceLabel(const AvatarPack &pack)
{
    if (!pack.price)
        return appLocalizations().avatarPackFree;
    const std::optional<double> value = parsedPrice(pack.price);
    // The text as received is the fallback: a price that does not parse is shown unchanged, still
    // followed by the currency.
    QString amount = *pack.price;
    if (value) {
        // "#,##0.##": grouped, at most two decimals, no trailing zeros.
        amount = QLocale().toString(*value, 'f', 2);
        const QString point = QLocale().decimalPoint();
        if (amount.contains(point)) {
            // In an English locale 1234.5 is written "1,234.50" and loses one zero to become
            // "1,234.5", while 5 is written "5.00", loses both zeros and then the bare point to
            // become "5". Looking for the point first keeps the zeros of a whole number such as
            // "100" from being stripped. The zero digit comes from the locale, so other digit sets
            // are trimmed as well.
            while (amount.endsWith(QLocale().zeroDigit()))
                amount.chop(1);
            if (amount.endsWith(point))
                amount.chop(point.size());
        }
    }
    return amount + QLatin1Char(' ') + pack.currency;
}

// The repository is kept by reference and must outlive the sheet. The content is built before the
// fetch starts, so the spinner is there from the beginning.
AvatarPackPickerSheet::AvatarPackPickerSheet(AccountRepository &repository, std::optional<QString> selectedId,
                                             QWidget *parent)
    : QWidget(parent), m_repository(repository), m_selectedId(std::move(selectedId)), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("avatar-picker"));
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    startReportingFailure(load(), QStringLiteral("avatar packs"));
}

AvatarPackPickerSheet::~AvatarPackPickerSheet()
{
    // The controller is a child of the sheet and is deleted by the base destructor after this
    // body, so it is still whole here and can be told to stop first.
    if (m_checkout)
        m_checkout->dispose();
}

// Translates the sheet's closing value. An invalid QVariant means it was dismissed, an
// AvatarOption is the pick, and another valid value, such as the true sent by choose(), means the
// paywall was asked for. A new kind of result therefore needs its own test before the last return.
QCoro::Task<std::optional<AvatarPickResult>> AvatarPackPickerSheet::show(QWidget *context, AccountRepository &repository,
                                                                         std::optional<QString> selectedId)
{
    auto showing = AppBottomSheet::show(
        context, [&repository, selectedId] { return new AvatarPackPickerSheet(repository, selectedId); },
        appLocalizations().avatarPickerTitle);
    const QVariant value = co_await std::move(showing);
    if (!value.isValid())
        co_return std::nullopt;
    if (value.canConvert<AvatarOption>())
        co_return AvatarPickResult(AvatarPicked{value.value<AvatarOption>()});
    co_return AvatarPickResult(AvatarPaywallRequested{});
}

// Fetches the packs and redraws before and after. The old m_packs stay in place during a reload,
// so the list remains visible after a purchase and the spinner shows only while there has been no
// list yet. AppException becomes the failed state; other exceptions go on to the caller.
QCoro::Task<void> AvatarPackPickerSheet::load()
{
    QPointer<AvatarPackPickerSheet> self(this);
    m_failed = false;
    rebuild();
    std::optional<QList<AvatarPack>> packs;
    try {
        auto fetching = m_repository.fetchAvatarPacks();
        packs = co_await std::move(fetching);
    } catch (const AppException &) {
    }
    // The answer was stored in a local of the coroutine, which exists even when the sheet does
    // not. Members may be touched only past this test.
    if (!self)
        co_return;
    if (packs)
        self->m_packs = std::move(packs);
    else
        self->m_failed = true;
    self->rebuild();
}

// Replaces the content according to the current state. It can run from the handler of a button
// inside the old content, such as retry, so that content is hidden and deleted later instead of at
// once.
void AvatarPackPickerSheet::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    // The widgets are made anew each time, so the focus is remembered by object name, and it has
    // to be read before the old content is hidden.
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // The failure is tested before the missing packs because a failed first load leaves both true,
    // and the other order would show the spinner for good.
    if (m_failed) {
        auto *retry = new AppButton(l10n.avatarPickerRetry);
        retry->setObjectName(QStringLiteral("avatar-picker-retry"));
        retry->setLeadingGlyph(GlassGlyph::refresh);
        retry->setMinWidth(PickerTokens::retryWidth);
        retry->setOnPressed([this] { startReportingFailure(load(), QStringLiteral("avatar packs")); });
        m_content = pickerMessage(l10n.avatarPickerLoadFailed, retry);
    } else if (!m_packs) {
        m_content = new QWidget;
        auto *box = new QVBoxLayout(m_content);
        box->setContentsMargins(0, PickerTokens::progressPadding, 0, PickerTokens::progressPadding);
        box->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
    } else {
        m_content = packsView();
    }
    m_column->addWidget(m_content);
    // A tile keeps its name across rebuilds because it is made from the option id. If nothing in
    // the new content bears the name, as when the retry button gives way to the spinner, the focus
    // is left alone.
    if (QWidget *again = focused.isEmpty() ? nullptr : m_content->findChild<QWidget *>(focused))
        again->setFocus(Qt::OtherFocusReason);
}

// Builds the scrolling list, one header and one flow of tiles per pack. It dereferences m_packs,
// so it may be called only once they are loaded. Packs without pictures are left out, and if none
// remain the empty message takes the place of the list.
QWidget *AvatarPackPickerSheet::packsView()
{
    QList<AvatarPack> shown;
    for (const AvatarPack &pack : *m_packs) {
        if (!pack.avatars.isEmpty())
            shown << pack;
    }
    if (shown.isEmpty())
        return pickerMessage(appLocalizations().avatarPickerEmpty, nullptr);
    const QString language = appLocalizations().localeName;
    auto *scroll = pageScrollArea(QStringLiteral("avatar-picker-scroll"));
    // The cap is a share of the usable screen height, cut to whole pixels: 1001 gives 700. Without
    // a screen the list has no cap.
    if (const QScreen *screen = this->screen())
        scroll->setMaximumHeight(int(screen->availableGeometry().height() * PickerTokens::maxHeightShare));
    auto *sheet = new QWidget;
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SectionFocusScope::attach(sheet, QStringLiteral("avatar-picker"));
    for (const AvatarPack &pack : shown) {
        auto *header = new QHBoxLayout;
        header->addWidget(new GlassLabel(pack.nameFor(language), PickerTokens::headerSize, QFont::DemiBold), 1);
        // An empty m_purchasing equals no id, so the spinner appears just in the header of the
        // pack being bought.
        if (m_purchasing == pack.id) {
            auto *spinner = new GlassActivityIndicator;
            spinner->setObjectName(QStringLiteral("avatar-pack-spinner"));
            spinner->setFixedSize(PickerTokens::spinnerSize, PickerTokens::spinnerSize);
            header->addWidget(spinner);
            header->addSpacing(PickerTokens::spinnerGap);
        }
        header->addWidget(avatarPackBadge(pack));
        column->addLayout(header);
        column->addSpacing(PickerTokens::headerGap);
        auto *tiles = new QWidget;
        auto *row = new FlowLayout(tiles, PickerTokens::tileGap);
        const bool locked = !pack.unlocked;
        for (qsizetype i = 0; i < pack.avatars.size(); ++i) {
            const AvatarOption &option = pack.avatars[i];
            auto *face = new QWidget;
            face->setFixedSize(PickerTokens::tileSize, PickerTokens::tileSize);
            // The face covers its tile completely, so the clicks have to pass through it to the
            // MediaFocusable that carries the activation.
            face->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *art = new ArtworkImage(face);
            art->setGeometry(face->rect());
            art->setSource(option.url, avatarFallbackSeed(option.id), MediaShape::circle, GlassGlyph::person);
            if (locked) {
                // The effect sits on the artwork and not on the face, so the lock and the ring
                // drawn over it keep their full strength.
                auto *dim = new QGraphicsOpacityEffect(art);
                dim->setOpacity(PickerTokens::lockedOpacity);
                art->setGraphicsEffect(dim);
            }
            // Created after the artwork, so it is stacked on top of it, and owned by the face.
            // Without a selected id the comparison is false and no tile gets a ring.
            new AvatarTileMarks(m_selectedId == option.id, locked, face);
            auto *tile = new MediaFocusable;
            tile->setObjectName(QStringLiteral("avatar-option-") + option.id);
            tile->setRadius(PickerTokens::tileRadius);
            tile->setChild(face);
            tile->setFixedSize(PickerTokens::tileSize, PickerTokens::tileSize);
            // The spoken position counts from 1 and starts again in each pack, so the first
            // picture is number 1 and not 0.
            QString label = appLocalizations().avatarPickerTileSemantic(QString::number(i + 1), pack.nameFor(language));
            if (locked)
                label += appLocalizations().avatarPickerLockedSuffix;
            tile->setSemanticLabel(label);
            tile->setSelected(m_selectedId == option.id);
            // Pack and option are captured by value: the list they come from is local to this
            // method, and references would dangle by the time a tile is activated.
            tile->setOnActivate([this, pack, option] { choose(pack, option); });
            row->addWidget(tile);
        }
        column->addWidget(tiles);
        column->addSpacing(PickerTokens::packGap);
    }
    setScrollContent(scroll, sheet);
    return scroll;
}

// Being unlocked is tested before the kind of access, so an owned or premium pack that is already
// open is picked directly. The true sent for a locked premium pack is what show() reads as the
// paywall request. A locked free pack does nothing.
void AvatarPackPickerSheet::choose(const AvatarPack &pack, const AvatarOption &option)
{
    if (pack.unlocked) {
        GlassOverlayEntry::closeEnclosing(this, QVariant::fromValue(option));
        return;
    }
    switch (pack.access) {
    case AvatarPackAccess::premium:
        GlassOverlayEntry::closeEnclosing(this, QVariant(true));
        break;
    case AvatarPackAccess::purchasable:
        startReportingFailure(purchase(pack), QStringLiteral("avatar pack purchase"));
        break;
    case AvatarPackAccess::free:
        break;
    }
}

// Buys one pack: confirm the account change, have the service open a session, run it through the
// checkout, then reload. The pack is taken by value because the coroutine outlives the tile
// handler that started it.
QCoro::Task<void> AvatarPackPickerSheet::purchase(AvatarPack pack)
{
    // One purchase runs at a time. The id is set before the first await, so a second tap is turned
    // away even while the confirmation is still open.
    if (m_purchasing)
        co_return;
    QPointer<AvatarPackPickerSheet> self(this);
    const AppLocalizations &l10n = appLocalizations();
    // A restricted profile buys nothing for the account.
    m_purchasing = pack.id;
    auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
    if (!co_await std::move(changing)) {
        // Only the guard is released, with no rebuild, because this purchase has not drawn its
        // spinner yet.
        if (self)
            m_purchasing.reset();
        co_return;
    }
    if (!self)
        co_return;
    rebuild();
    // Releases the guard and takes the spinner away, or does nothing once the sheet is gone. Until
    // it has run, further purchases return at the top of this method.
    auto finish = [self] {
        if (self) {
            self->m_purchasing.reset();
            self->rebuild();
        }
    };
    QJsonObject session;
    // The code is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and one of the answers below awaits a reload.
    std::optional<QString> refusal;
    try {
        auto asking = m_repository.purchasePack(pack.id);
        session = co_await std::move(asking);
    } catch (const AccountException &failure) {
        refusal = failure.code();
    }
    if (refusal) {
        if (self && *refusal == QLatin1String("PACK_NOT_PURCHASABLE")) {
            // Bought elsewhere meanwhile, or no longer sold: the list says which.
            finish();
            auto reloading = self->load();
            co_await std::move(reloading);
            co_return;
        }
        if (self) {
            // This refusal is worded as "coming soon" with an info toast. The other codes that get
            // here are shown as a failed purchase.
            const bool unavailable = *refusal == QLatin1String("PURCHASE_UNAVAILABLE");
            GlassToast::show(self, unavailable ? QString(l10n.avatarPickerComingSoon) : QString(l10n.avatarPickerPurchaseFailed),
                             {.kind = unavailable ? GlassToastKind::info : GlassToastKind::error});
        }
        finish();
        co_return;
    }
    if (!self)
        co_return;
    // Made on the first purchase that gets this far and kept for later ones. The sheet is its
    // parent, so it goes when the sheet goes.
    if (!m_checkout)
        m_checkout = new CheckoutController([]() -> QCoro::Task<void> { co_return; }, this);
    if (!m_checkout->hasRepository()) {
        GlassToast::show(this, l10n.avatarPickerComingSoon);
        finish();
        co_return;
    }
    const CheckoutSession checkout = checkoutSessionFromJson(session);
    // The session was already opened by purchasePack, so the provider merely hands back a copy of
    // it instead of asking the service again.
    CheckoutController::SessionProvider provider = [checkout]() -> QCoro::Task<CheckoutSession> { co_return checkout; };
    // The prefix marks what is bought: a pack with the id "cats" is passed on as
    // "avatar_pack:cats". A price that does not parse is passed as absent, not as zero.
    auto buying = m_checkout->startWith(QStringLiteral("avatar_pack:") + pack.id, provider, pack.currency,
                                        parsedPrice(pack.price));
    const bool paid = co_await std::move(buying);
    if (!self)
        co_return;
    if (paid) {
        GlassToast::show(self, l10n.avatarPickerUnlocked, {.kind = GlassToastKind::success});
        finish();
        // Nothing is unlocked locally. The reload brings the packs as the service now describes
        // them, and the tiles follow from that.
        auto reloading = self->load();
        co_await std::move(reloading);
        co_return;
    }
    // The controller is a child of the sheet, so reading its failure relies on the test of self
    // above. A locked checkout gets the softer notice, as an unavailable purchase does.
    const bool locked = m_checkout->failure() == CheckoutFailureReason::locked;
    GlassToast::show(self, locked ? QString(l10n.avatarPickerComingSoon) : QString(l10n.avatarPickerPurchaseFailed),
                     {.kind = locked ? GlassToastKind::info : GlassToastKind::error});
    finish();
}

}
