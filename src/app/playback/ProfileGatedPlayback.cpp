/*
 * Takes a play request through the checks that lie between a tap and the play gate. Callers enter
 * at playGatedForProfile, or at fetchThenPlayGated when the list must be loaded first, which then
 * passes its list and its PendingPlay on to the former. That PendingPlay ties the steps together:
 * after a wait for a verdict, a choice or a list, the code asks it whether the request is still
 * current, and a current request that ends early abandons it. Verdict, method sheet and toast go
 * through replaceable seams, looked up at the moment of use.
 */
#include "ProfileGatedPlayback.h"

#include "app/shell/Toast.h"
#include "base/ProcessServices.h"
#include "core/playback/handoff/ExternalPlayerHandoff.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/Profile.h"
#include "l10n/AppLocalizations.h"
#include "PlayGate.h"

#include <QWidget>

namespace zel {

namespace {

ProfileGatedPlaybackSeams &profileGateSeams()
{
    return ProcessServices::get([] { return std::make_unique<ProfileGatedPlaybackSeams>(); });
}

// Other kinds skip the question of the play method and go from the profile verdict straight to the
// play gate.
bool isVideoKind(MediaKind kind) { return kind == MediaKind::movie || kind == MediaKind::series; }

const AppLocalizations &profileGateTexts() { return appLocalizationsFor(appSettings().languageCode()); }

// A replaced toast is called even with a null context. The app's presenter is reached only with a
// widget, so without one the text is dropped.
void profileGateToast(QWidget *context, const QString &text)
{
    if (const auto &toast = profileGateSeams().toast)
        toast(context, text);
    else if (context)
        appToastPresenter()(context, text, std::chrono::seconds(4));
}

QCoro::Task<ProfileGateVerdict> profileVerdictFor(MediaItem item)
{
    if (const auto &verdict = profileGateSeams().verdict) {
        auto asking = verdict(item);
        co_return co_await std::move(asking);
    }
    auto resolving = resolveProfileGateVerdict(item);
    co_return co_await std::move(resolving);
}

QCoro::Task<std::optional<PlayMethod>> askPlayMethodOn(QWidget *context)
{
    if (const auto &ask = profileGateSeams().askPlayMethod) {
        auto asking = ask(context);
        co_return co_await std::move(asking);
    }
    const AppLocalizations &texts = profileGateTexts();
    QList<MethodChoiceOption<PlayMethod>> options{
        {PlayMethod::builtIn, texts.settingsPlayMethodBuiltIn, GlassGlyph::play},
        {PlayMethod::vlc, QStringLiteral("VLC"), GlassGlyph::movie},
    };
    auto showing = MethodChoiceSheet::show<PlayMethod>(context, texts.playMethodSheetTitle, options,
                                                       texts.playMethodRememberChoice);
    const auto choice = co_await std::move(showing);
    // A dismissed sheet gives no method, which is not the same as the built-in player:
    // playGatedForProfile then drops the play.
    if (!choice)
        co_return std::nullopt;
    if (choice->remember)
        appSettings().setPlayMethod(choice->value);
    co_return choice->value;
}

QCoro::Task<std::optional<PlayMethod>> resolvePlayMethod(QWidget *context, bool forceChoice)
{
    const PlayMethod setting = appSettings().playMethod();
    // With the setting on VLC this returns VLC and shows no sheet; with forceChoice the sheet
    // shows all the same. The setting can also name players that the sheet does not list.
    if (!forceChoice && setting != PlayMethod::askEveryTime)
        co_return setting;
    auto asking = askPlayMethodOn(context);
    co_return co_await std::move(asking);
}

ExternalPlayerApp externalAppFor(PlayMethod method)
{
    switch (method) {
    case PlayMethod::mxPlayer:
        return ExternalPlayerApp::mxPlayer;
    case PlayMethod::kmPlayer:
        return ExternalPlayerApp::kmPlayer;
    default:
        return ExternalPlayerApp::vlc;
    }
}

}

bool opensPlayerOnTap(const MediaItem &item, PlaybackController &controller, const SettingsService &settings,
                      bool forcePlayMethodChoice, bool isTrailer)
{
    // This comes before the trailer test, so a trailer of a video kind stays closed too while
    // another player may get it.
    if (isVideoKind(item.kind()) && (forcePlayMethodChoice || settings.playMethod() != PlayMethod::builtIn))
        return false;
    // A trailer skips the premium test below: for a locked premium film the trailer opens the
    // player, the film itself does not.
    if (isTrailer)
        return true;
    return !item.isPremium() || controller.isPremiumUnlocked();
}

QCoro::Task<void> playGatedForProfile(QPointer<QWidget> context, QList<MediaItem> items, ProfileGatedPlayOptions options)
{
    if (items.isEmpty()) {
        if (options.pendingPlay)
            options.pendingPlay->abandon();
        co_return;
    }
    PlaybackController &controller = options.playback ? *options.playback : demoPlayback();
    // With three items an index of 7 becomes 2 and -1 becomes 0. The empty check above must stay
    // first, as std::clamp needs an upper bound that is not below the lower one.
    const int startIndex = std::clamp<int>(options.startIndex, 0, int(items.size()) - 1);
    const MediaItem item = items.at(startIndex);
    // A request handed in, as by fetchThenPlayGated, is carried on. Otherwise one begins here,
    // before the first wait, so that a later tap can replace it.
    const PendingPlay pending =
        options.pendingPlay ? *options.pendingPlay
                            : PendingPlay::begin(controller, demoPlayerOverlay(), item,
                                                 opensPlayerOnTap(item, controller, appSettings(),
                                                                  options.forcePlayMethodChoice, options.isTrailer));

    auto asking = profileVerdictFor(item);
    const ProfileGateVerdict verdict = co_await std::move(asking);
    // A newer play took over during the wait. This one leaves without abandon or toast, since the
    // player now serves the other request.
    if (!pending.isCurrent())
        co_return;
    // QPointer turns null when the page is destroyed during the wait; the play then ends even if
    // the verdict allows it.
    if (!context) {
        pending.abandon();
        co_return;
    }
    if (verdict != ProfileGateVerdict::allowed) {
        pending.abandon();
        const AppLocalizations &texts = profileGateTexts();
        profileGateToast(context, verdict == ProfileGateVerdict::blocked ? texts.profileContentBlockedToast
                                                                         : texts.profileGateUnverifiedToast);
        co_return;
    }
    if (isVideoKind(item.kind())) {
        auto choosing = resolvePlayMethod(context, options.forcePlayMethodChoice);
        const std::optional<PlayMethod> method = co_await std::move(choosing);
        if (!pending.isCurrent())
            co_return;
        if (!context || !method) {
            pending.abandon();
            co_return;
        }
        if (*method != PlayMethod::builtIn) {
            // The built-in player will not play this item, so the request is given up before the
            // handoff starts, not after its outcome.
            pending.abandon();
            auto handing = externalPlayerHandoff().openInExternalPlayer(item.id(), externalAppFor(*method));
            const ExternalHandoffOutcome outcome = co_await std::move(handing);
            if (outcome == ExternalHandoffOutcome::ageRestricted && context)
                profileGateToast(context, profileGateTexts().profileContentBlockedToast);
            co_return;
        }
    }
    PlayGateRequest request{items, startIndex, options.startAt, options.shuffle, options.advisories, options.isTrailer,
                            pending};
    PlayGateServices services;
    // It has to be the controller that the pending request was begun on, which need not be
    // demoPlayback().
    services.controller = &controller;
    auto gating = playGated(context, std::move(request), std::move(services));
    co_await std::move(gating);
}

QCoro::Task<void> fetchThenPlayGated(QPointer<QWidget> context, MediaItem item,
                                     std::function<QCoro::Task<QList<MediaItem>>()> fetchList)
{
    PlaybackController &controller = demoPlayback();
    const PendingPlay pending = PendingPlay::begin(controller, demoPlayerOverlay(), item,
                                                   opensPlayerOnTap(item, controller, appSettings(), false, false));
    QList<MediaItem> list;
    // The call of fetchList is inside the try as well, so a throw before its first wait also
    // leaves the list empty and ends in the same toast.
    try {
        auto fetching = fetchList();
        list = co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug() << "nothing to play for" << item.id() << error.what();
    }
    if (!pending.isCurrent())
        co_return;
    if (!context) {
        pending.abandon();
        co_return;
    }
    if (list.isEmpty()) {
        pending.abandon();
        profileGateToast(context, profileGateTexts().shellNoPlayableStream);
        co_return;
    }
    // The start index stays 0: the fetched list plays from its first entry, while the item passed
    // in served for opening the player.
    ProfileGatedPlayOptions options;
    options.playback = &controller;
    options.pendingPlay = pending;
    auto playing = playGatedForProfile(context, std::move(list), std::move(options));
    co_await std::move(playing);
}

void setProfileGatedPlaybackSeams(ProfileGatedPlaybackSeams seams) { profileGateSeams() = std::move(seams); }

}
