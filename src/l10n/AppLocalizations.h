#pragma once

#include "TableEntry.h"
#include "core/utils/AppException.h"

#include <QLocale>
#include <QString>

namespace zel {

// The texts of the interface in one language. English and Persian each fill every
// entry (AppLocalizationsEn.cpp, AppLocalizationsFa.cpp); an entry missing from either
// table does not compile. Entries stay in alphabetical order after the locale name,
// and a table initialises them in the same order.
//
// Counts are shown in the language's compact form (1.2K) and pick the singular or
// plural wording by the language's plural rule.
struct AppLocalizations {
    // "en" or "fa".
    Text localeName;
    // The window title when no page sets its own.
    Text appDocumentTitle;

    Message<QString(const QString &isoCode)> artistCountryName;
    Text buttonBack;
    // A badge count read after an icon button's label: "3 items".
    Message<QString(qint64 count)> buttonBadgeCountSemantic;
    Text buttonClose;
    Text buttonDelete;
    Text buttonLoading;
    Text buttonRetry;
    Text deferredLoadFailed;
    Text deferredLoadingSemantic;
    Text deferredReloadButton;
    Text deferredReloadMessage;
    Text deferredRetryButton;
    Message<QString(qint64 count)> detailDownloadBatchPartialFailed;
    Message<QString(qint64 count)> detailDownloadSkippedPremiumCount;
    Message<QString(qint64 count)> detailDownloadingTrackCount;
    Message<QString(qint64 count)> detailEpisodeCount;
    Message<QString(qint64 count)> detailSeasonCount;
    Message<QString(qint64 count)> detailTrackCount;
    // Titles of the desktop notices of finished downloads; the body is the file name.
    Text downloadNoticeCompletedTitle;
    Text downloadNoticeFailedTitle;
    Text downloadsUnavailableItemLabel;
    Text exitPinBadgeOff;
    Text exitPinBadgeOn;
    Text exitPinChangeAction;
    Text exitPinDeleteAction;
    Text exitPinSetAction;
    Text exitPinSubtitleOff;
    Text exitPinSubtitleOn;
    Text exitPinTitle;
    Text gateConnecting;
    Text gateContinueOffline;
    Text gateDownloadingUpdate;
    Text gateFailedSubtitle;
    Text gateFailedTitle;
    Text gateLater;
    Text gateRetry;
    Text gateUpdate;
    Text gateUpdateAvailableTitle;
    Text gateUpdateFailedTitle;
    Text gateUpdateRequiredTitle;
    // "Version " and the version text.
    Message<QString(const QString &version)> gateVersion;
    Message<QString(const QString &playlist)> libraryAddToPlaylistAddedToast;
    Message<QString(const QString &playlist)> libraryAddToPlaylistAlreadyToast;
    Text libraryAddToPlaylistEmptyHint;
    Text libraryAddToPlaylistTitle;
    Text libraryNewPlaylist;
    Message<QString(qint64 count)> libraryPlaylistItemCount;
    Text libraryPlaylistNamePlaceholder;
    Text libraryPlaylistNameSave;
    Message<QString(const QString &title)> mediaCardPlaySemantic;
    Message<QString(const QString &title)> mediaCardQuickDownloadSemantic;
    Message<QString(const QString &date)> mediaCardReleased;
    Message<QString(const QString &views)> mediaCardViews;
    Text moreGoPremium;
    Text moreSettings;
    Text moreSheetTitle;
    Text moreSignOut;
    Text moreSignOutCancel;
    Text moreSignOutMessage;
    Text moreSignOutTitle;
    Text navBackToExitToast;
    Text navBrowse;
    Text navCollapseSidebar;
    Text navDownloads;
    Text navExpandSidebar;
    Text navExplore;
    Text navHome;
    Text navLibrary;
    Text navMore;
    Text navProfile;
    Text offlineIndicatorLabel;
    Text playbackErrorBlockedByBrowser;
    Message<QString(const QString &codec)> playbackErrorFileCodec;
    Text playbackErrorLoadFailed;
    Text playbackErrorPremiumTitle;
    Text playbackErrorStalled;
    Text playbackGateStreamLimitToast;
    // Shown when VLC is missing and its download page opens instead.
    Text playbackVlcNotInstalled;
    Message<QString(const QString &series, int season, int episode)> playerEpisodeQueueTitle;
    Text profileContentBlockedToast;
    Text profilePinCancel;
    Text profilePinChoose;
    Text profilePinConfirm;
    Text profilePinEnterSubtitle;
    Text profilePinEnterTitle;
    Text profilePinIncorrect;
    // The lock-out line around a countdown such as "1:02".
    Message<QString(const QString &countdown)> profilePinLocked;
    Text profilePinMismatch;
    Text profilePinSetupTitle;
    Message<QString(qint64 count)> settingsAutoDeleteWatchedDays;
    Message<QString(qint64 count)> settingsPrefetchCountEpisodes;
    Text settingsUnavailableAnalyticsReason;
    Text settingsUnavailablePushReason;
    Text shellContentUpdated;
    Text shellContentUpdatedRefresh;
    Text shellNoPlayableStream;
    // The playback speed as the speed menu shows it: 1.5 gives "1.5x", 1 gives "1.0x".
    Message<QString(double speed)> speedMenuValue;
    Text stateEmptyMessage;
    Text stateEmptyTitle;
    Text stateErrorMessage;
    Text stateErrorTitle;
    Text stubBackButton;
    Text stubNotFoundTitle;

    // Whether these are the Persian texts; widgets with their own English and Persian
    // pair pick the Persian one exactly then.
    bool isPersian() const { return localeName.toString() == u"fa"; }
};

const AppLocalizations &appLocalizationsEn();
const AppLocalizations &appLocalizationsFa();

// Raised when texts are asked for a language the application does not offer.
class UnsupportedLocaleException : public AppException {
public:
    using AppException::AppException;
};

// The table of the locale's language: English or Persian. Any other language raises
// UnsupportedLocaleException naming the locale.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

// The table for a language setting. A code other than English (a hand-edited
// preferences file, say) gets the Persian texts, as the application's default
// language, rather than failing.
const AppLocalizations &appLocalizationsFor(const QString &languageCode);

}
