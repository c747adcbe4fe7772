/*
 * Runs the PIN sheets as coroutines around a ProfilePinPad. In verify, entries are checked through
 * attemptFromPad; in setup, a callback compares two entries and stores the PIN when they match. In
 * both, the pad's signals close the enclosing overlay entry with true or false, and the awaited
 * sheet hands that value back as the result.
 */
#include "ProfilePinSheet.h"

#include "core/account/ProfilePinRepository.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "ProfilePinPad.h"

#include <memory>

namespace zel {
namespace {

using std::chrono::milliseconds;

// The pad closes its sheet with true once accepted and false on Cancel.
ProfilePinPad *pinSheetPad(const QString &subtitle, ProfilePinPad::Submit submit, bool showsSuccess,
                           std::optional<milliseconds> lock)
{
    auto *pad = new ProfilePinPad(subtitle, std::move(submit), showsSuccess, lock);
    QObject::connect(pad, &ProfilePinPad::accepted, pad, [pad] { GlassOverlayEntry::closeEnclosing(pad, true); });
    QObject::connect(pad, &ProfilePinPad::cancelled, pad, [pad] { GlassOverlayEntry::closeEnclosing(pad, false); });
    // Tab does not stop at the pad itself, so the focus is asked for in code.
    pad->setFocus();
    return pad;
}

// Translates the repository's answer for the pad. A lock-out without a remaining time becomes 0
// ms, which the pad raises to its shortest lock.
PinPadResult attemptFromPad(const QString &pin)
{
    const PinAttemptResult result = attemptProfileSwitchPin(pin);
    switch (result.status) {
    case PinAttemptStatus::success:
        return PinPadAccepted{};
    case PinAttemptStatus::incorrect:
        return PinPadRejected{appLocalizations().profilePinIncorrect};
    case PinAttemptStatus::lockedOut:
        break;
    }
    return PinPadLocked{result.remaining.value_or(milliseconds(0))};
}

}

QCoro::Task<bool> ProfilePinSheet::verify(QPointer<QWidget> context, std::optional<QString> title,
                                          std::optional<QString> subtitle)
{
    const std::optional<milliseconds> lock = profileSwitchPinLockRemaining();
    if (!context)
        co_return false;
    const AppLocalizations &l10n = appLocalizations();
    const QString padSubtitle = subtitle.value_or(l10n.profilePinEnterSubtitle);
    // Started in its own statement: GCC 12 destroys a capturing lambda written inside a
    // co_await expression twice.
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(
        context, [padSubtitle, lock] { return pinSheetPad(padSubtitle, attemptFromPad, true, lock); },
        title.value_or(l10n.profilePinEnterTitle));
    const QVariant result = co_await std::move(sheet);
    // Dismissing the sheet gives an invalid QVariant, which toBool turns into false, the same as
    // Cancel.
    co_return result.toBool();
}

QCoro::Task<bool> ProfilePinSheet::setup(QPointer<QWidget> context)
{
    if (!context)
        co_return false;
    const AppLocalizations &l10n = appLocalizations();
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(
        context,
        [] {
            // The first entry is kept; the pad then asks for it again.
            auto chosen = std::make_shared<std::optional<QString>>();
            // The callback needs the pad, which does not exist until the callback has been passed
            // to it, so both share this pointer and it is filled afterwards. As a QPointer it does
            // not own the pad and turns null when the pad is destroyed.
            auto pad = std::make_shared<QPointer<ProfilePinPad>>();
            *pad = pinSheetPad(
                appLocalizations().profilePinChoose,
                [chosen, pad](const QString &pin) -> PinPadResult {
                    const AppLocalizations &texts = appLocalizations();
                    if (!*chosen) {
                        *chosen = pin;
                        if (*pad)
                            (*pad)->setSubtitle(texts.profilePinConfirm);
                        // An empty rejection makes the pad clear its dots without an error, ready
                        // for the second entry.
                        return PinPadRejected{};
                    }
                    // A mismatch keeps the first entry: after 1234 and then 1243, the pad still
                    // waits for 1234.
                    if (pin != **chosen)
                        return PinPadRejected{texts.profilePinMismatch};
                    setProfileSwitchPin(pin);
                    return PinPadAccepted{};
                },
                false, std::nullopt);
            return pad->data();
        },
        l10n.profilePinSetupTitle);
    const QVariant result = co_await std::move(sheet);
    co_return result.toBool();
}

}
