/*
 * Holds the English texts as one constant table and gives access to it through a single function.
 * Fixed wordings are stored as literals, while entries that depend on a value are small functions
 * which build the string on each call. Most of the counted ones go through plural(), which picks
 * the wording and inserts the count in compact form; the others join their pieces directly.
 * Nothing here changes after start-up, so callers share the table without any order of calls to
 * respect.
 */
#include "AppLocalizations.h"

#include "CountryNames.h"
#include "core/l10n/CompactNumber.h"

namespace zel {
namespace {

// English has two plural forms: one for exactly 1, other for every other count.
QString plural(qint64 count, const char16_t *one, const char16_t *other)
{
    // The language is fixed to English here, whatever the interface is set to, because these
    // wordings are used by the English table alone.
    const QString number = compactNumber(count, u"en");
    // The form is chosen from the count itself, not from the formatted number. A count of 1 with
    // "%1 track" and "%1 tracks" gives "1 track", while 0 takes the second form and gives "0
    // tracks". Both wordings must contain %1, or the number has no place to go, and must be
    // null-terminated, since no length is passed; u"" literals are.
    return QString::fromUtf16(count == 1 ? one : other).arg(number);
}

// The initialisers must follow the order in which the struct declares its members, as C++ requires
// of designated initialisers, so a new entry goes at the same place in both. constinit makes the
// compiler reject any initialiser that would have to run at start-up, so the table is ready before
// other static objects are constructed. That is why values are literals or lambdas without
// captures: anything that needs a QString built is built when the entry is called. The badge count
// skips plural() and is written out in full, so 1200 reads "1200 items".
constinit const AppLocalizations kEnglish{
    .localeName = u"en",
    .appDocumentTitle = u"ZELVANTA",
    .artistCountryName = [](const QString &isoCode) { return countryName(isoCode, false); },
    .buttonBack = u"Back",
    .buttonBadgeCountSemantic =
        [](qint64 count) { return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items"); },
    .buttonClose = u"Close",
    .buttonDelete = u"Delete",
    .buttonLoading = u"Loading",
    .buttonRetry = u"Retry",
    .deferredLoadFailed = u"Couldn't load content. Check your connection.",
    .deferredLoadingSemantic = u"Loading",
    .deferredReloadButton = u"Reload",
    .deferredReloadMessage = u"This page could not load. The app may have been updated. Reload to get the latest version.",
    .deferredRetryButton = u"Retry",
    .detailDownloadBatchPartialFailed =
        [](qint64 count) { return plural(count, u"Couldn't start %1 download", u"Couldn't start %1 downloads"); },
    .detailDownloadSkippedPremiumCount =
        [](qint64 count) {
            // Two whole sentences are passed rather than one with an added "s", because the verb
            // after the dash changes with the count as well: one title "needs", while 3 titles
            // "need". Keep %1 in both when rewording.
            return plural(count, u"Skipped %1 premium title — needs ZELVANTA Premium",
                          u"Skipped %1 premium titles — they need ZELVANTA Premium");
        },
    .detailDownloadingTrackCount =
        [](qint64 count) { return plural(count, u"Downloading %1 track", u"Downloading %1 tracks"); },
    .detailEpisodeCount = [](qint64 count) { return plural(count, u"%1 episode", u"%1 episodes"); },
    .detailSeasonCount = [](qint64 count) { return plural(count, u"%1 season", u"%1 seasons"); },
    .detailTrackCount = [](qint64 count) { return plural(count, u"%1 track", u"%1 tracks"); },
    .downloadNoticeCompletedTitle = u"Download complete",
    .downloadNoticeFailedTitle = u"Download failed",
    .downloadsUnavailableItemLabel = u"Unavailable item",
    .exitPinBadgeOff = u"Off",
    .exitPinBadgeOn = u"On",
    .exitPinChangeAction = u"Change PIN",
    .exitPinDeleteAction = u"Delete PIN",
    .exitPinSetAction = u"Set PIN",
    .exitPinSubtitleOff = u"Require a 4-digit PIN to leave Kids and Teen profiles. The PIN applies to the whole account.",
    .exitPinSubtitleOn = u"A PIN is required to leave Kids and Teen profiles.",
    .exitPinTitle = u"Exit PIN",
    .gateConnecting = u"Connecting…",
    .gateContinueOffline = u"Continue offline",
    .gateDownloadingUpdate = u"Downloading update…",
    .gateFailedSubtitle = u"Check your internet connection and try again.",
    .gateFailedTitle = u"Can't reach ZELVANTA",
    .gateLater = u"Later",
    .gateRetry = u"Retry",
    .gateUpdate = u"Update",
    .gateUpdateAvailableTitle = u"Update available",
    .gateUpdateFailedTitle = u"Update failed. Please try again.",
    .gateUpdateRequiredTitle = u"Update required",
    .gateVersion = [](const QString &version) { return QStringLiteral("Version ") + version; },
    .libraryAddToPlaylistAddedToast = [](const QString &playlist) { return QStringLiteral("Added to ") + playlist; },
    .libraryAddToPlaylistAlreadyToast = [](const QString &playlist) { return QStringLiteral("Already in ") + playlist; },
    .libraryAddToPlaylistEmptyHint = u"Create a playlist to start collecting favorites.",
    .libraryAddToPlaylistTitle = u"Add to Playlist",
    .libraryNewPlaylist = u"New playlist",
    .libraryPlaylistItemCount = [](qint64 count) { return plural(count, u"%1 item", u"%1 items"); },
    .libraryPlaylistNamePlaceholder = u"Playlist name",
    .libraryPlaylistNameSave = u"Save",
    .mediaCardPlaySemantic = [](const QString &title) { return QStringLiteral("Play ") + title; },
    .mediaCardQuickDownloadSemantic = [](const QString &title) { return QStringLiteral("Quick download ") + title; },
    .mediaCardReleased = [](const QString &date) { return QStringLiteral("Released ") + date; },
    .mediaCardViews = [](const QString &views) { return views + QStringLiteral(" views"); },
    .moreGoPremium = u"Go Premium",
    .moreSettings = u"Settings",
    .moreSheetTitle = u"More",
    .moreSignOut = u"Sign Out",
    .moreSignOutCancel = u"Cancel",
    .moreSignOutMessage = u"This signs you out on this device only.",
    .moreSignOutTitle = u"Sign out?",
    .navBackToExitToast = u"Press back again to exit",
    .navBrowse = u"Browse",
    .navCollapseSidebar = u"Collapse sidebar",
    .navDownloads = u"Downloads",
    .navExpandSidebar = u"Expand sidebar",
    .navExplore = u"Explore",
    .navHome = u"Home",
    .navLibrary = u"Library",
    .navMore = u"More",
    .navProfile = u"Profile",
    .offlineIndicatorLabel = u"Offline",
    .playbackErrorBlockedByBrowser = u"Playback was blocked by the browser — tap play to start.",
    .playbackErrorFileCodec = [](const QString &codec) { return QStringLiteral("This file uses ") + codec + u'.'; },
    .playbackErrorLoadFailed = u"Couldn't play this item — try again.",
    .playbackErrorPremiumTitle = u"This is a premium title — subscribe to continue.",
    .playbackErrorStalled = u"Playback stalled — nothing is playing.",
    .playbackGateStreamLimitToast =
        u"Too many devices are streaming on your account right now. Stop playback elsewhere and try again.",
    .playbackVlcNotInstalled = u"VLC is not installed. Its download page is opening in your browser.",
    .playerEpisodeQueueTitle =
        [](const QString &series, int season, int episode) {
            // Season 1, episode 2 of a series called "Harbour" gives "Harbour — S1E2"; the numbers
            // are not padded with zeros. The series name is joined on rather than inserted with
            // arg(), so a name that itself contains %1 or a similar mark comes through unchanged.
            // The playlist and media title entries above join their names for the same effect.
            return series + QStringLiteral(" — S") + QString::number(season) + u'E' + QString::number(episode);
        },
    .profileContentBlockedToast = u"Not available on this profile",
    .profilePinCancel = u"Cancel",
    .profilePinChoose = u"Choose a 4-digit PIN.",
    .profilePinConfirm = u"Confirm your new 4-digit PIN.",
    .profilePinEnterSubtitle = u"Enter the 4-digit PIN to leave this profile.",
    .profilePinEnterTitle = u"Enter PIN",
    .profilePinIncorrect = u"Incorrect PIN. Try again.",
    .profilePinLocked = [](const QString &countdown) { return QStringLiteral("Too many attempts. Try again in ") + countdown + u'.'; },
    .profilePinMismatch = u"PINs didn't match. Try confirming again.",
    .profilePinSetupTitle = u"Set Profile PIN",
    .settingsAutoDeleteWatchedDays = [](qint64 count) { return plural(count, u"%1 day", u"%1 days"); },
    .settingsPrefetchCountEpisodes = [](qint64 count) { return plural(count, u"%1 episode", u"%1 episodes"); },
    .settingsUnavailableAnalyticsReason = u"Not available on this platform — analytics reporting is not supported here.",
    .settingsUnavailablePushReason = u"Not available on this platform — push notifications are not supported here.",
    .shellContentUpdated = u"Content updated",
    .shellContentUpdatedRefresh = u"Refresh",
    .shellNoPlayableStream = u"This title has no playable stream yet.",
    .speedMenuValue = [](double speed) { return shortestDecimal(speed) + u'x'; },
    .stateEmptyMessage = u"Content will appear here once available.",
    .stateEmptyTitle = u"Nothing here yet",
    .stateErrorMessage = u"Couldn't load content. Check your connection.",
    .stateErrorTitle = u"Something went wrong",
    .stubBackButton = u"Back",
    .stubNotFoundTitle = u"Not Found",
};

}

// Returns a reference to the one table, not a copy. The table has static storage, so callers may
// keep the reference instead of asking again. This function is the way in from other source files,
// since kEnglish sits in an unnamed namespace and cannot be named outside this one.
const AppLocalizations &appLocalizationsEn() { return kEnglish; }

}
