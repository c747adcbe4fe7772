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
    Text artistKindGroup;
    Text artistKindPerson;
    // A life or activity span with one end known; the year is in the language's digits.
    Message<QString(const QString &year)> artistSpanBorn;
    Message<QString(const QString &year)> artistSpanDied;
    Message<QString(const QString &year)> artistSpanSince;
    Message<QString(const QString &year)> artistSpanUntil;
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
    // A film's length; the counts are in the language's digits.
    Message<QString(const QString &hours)> detailVideoDurationHours;
    Message<QString(const QString &hours, const QString &minutes)> detailVideoDurationHoursMinutes;
    Message<QString(const QString &minutes)> detailVideoDurationMinutes;
    Text devicesConfirmCancel;
    Text devicesConfirmMessage;
    Text devicesConfirmSignOut;
    Text devicesConfirmTitle;
    Text devicesEmptyMessage;
    Text devicesEmptyTitle;
    Text devicesLoadFailedMessage;
    Text devicesLoadFailedTitle;
    Text devicesNoBackendMessage;
    Text devicesNoBackendTitle;
    Text devicesRetry;
    Text devicesSignOutFailed;
    Text devicesSignOutPrefix;
    Text devicesThisDevice;
    Text devicesTitle;
    Text devicesUnknownDevice;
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
    Text onboardingAddProfile;
    Text onboardingGetStarted;
    Text onboardingNext;
    Text onboardingPage1Body;
    Text onboardingPage1Title;
    Text onboardingPage2Body;
    Text onboardingPage2Title;
    Text onboardingPage3Body;
    Text onboardingPage3Title;
    // "Page 2 of 3".
    Message<QString(int page, int count)> onboardingPageLabel;
    Text onboardingSkip;
    Text playbackErrorBlockedByBrowser;
    Message<QString(const QString &codec)> playbackErrorFileCodec;
    Text playbackErrorLoadFailed;
    Text playbackErrorPremiumTitle;
    Text playbackErrorStalled;
    Text playbackGateStreamLimitToast;
    // Shown when VLC is missing and its download page opens instead.
    Text playbackVlcNotInstalled;
    Message<QString(const QString &series, int season, int episode)> playerEpisodeQueueTitle;
    Text premiumBestValue;
    Text premiumBuiltInMonthlyPrice;
    Text premiumCancelAnytime;
    Text premiumChoosePlan;
    Text premiumConfirmingPayment;
    Text premiumCtaManage;
    Text premiumCtaSignIn;
    Text premiumCtaStartTrial;
    Text premiumCtaUpgrade;
    Text premiumDemoNote;
    Text premiumErrorAlreadyPremium;
    Text premiumErrorFailed;
    Text premiumErrorTrialUsed;
    Text premiumMemberActiveUntil;
    Text premiumMemberLifetime;
    Text premiumMemberTitle;
    Text premiumMemberTrialEnds;
    Text premiumMemberTrialPrefix;
    Text premiumPaymentFailed;
    Text premiumPeriodForever;
    Text premiumPeriodMonth;
    Text premiumPeriodYear;
    Text premiumPerkAdFree;
    Text premiumPerkLossless;
    Text premiumPerkOffline;
    Text premiumPerkUnlocked;
    Text premiumPerkVideo;
    Text premiumPlanFree;
    Text premiumPlanMonthly;
    Text premiumPlanPremium;
    Text premiumPlanYearly;
    Text premiumPlansFailed;
    Text premiumRedirecting;
    Text premiumRetry;
    // The savings of the yearly plan, the percent already in the language's digits.
    Message<QString(const QString &percent)> premiumSavePercent;
    Text premiumTagline;
    Text premiumTitle;
    Text premiumTrialHeadline;
    Text premiumTrialThen;
    Text premiumWhatYouGet;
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
    Text settingsAbout;
    Text settingsActiveProfile;
    Text settingsAskEveryTime;
    Text settingsAutoDeleteWatched;
    Message<QString(qint64 count)> settingsAutoDeleteWatchedDays;
    Text settingsAutoDownloadNextEpisodes;
    Text settingsAutoSkipIntro;
    Text settingsAutoplayNextEpisode;
    Text settingsContentWarnings;
    Text settingsCopyLink;
    Text settingsDeleteAccount;
    Text settingsDeleteAccountCancel;
    Text settingsDeleteAccountFailed;
    Text settingsDeleteAccountMessage;
    Text settingsDeleteAccountPassword;
    Text settingsDownloadMethod;
    Text settingsDownloadMethodAdm;
    Text settingsDownloadMethodBrowser;
    Text settingsDownloadMethodBuiltIn;
    Text settingsDownloadQuality;
    Text settingsLanguage;
    Text settingsLinkCopied;
    Text settingsOff;
    Text settingsOfflineGracePeriod;
    Text settingsPasswordRequired;
    Text settingsPinChange;
    Text settingsPinConfirmSubtitle;
    Text settingsPinConfirmTitle;
    Text settingsPinNotSet;
    Text settingsPinTitle;
    Text settingsPlayMethod;
    Text settingsPlayMethodBuiltIn;
    Text settingsPlayMethodKmPlayer;
    Text settingsPlayMethodMxPlayer;
    Message<QString(qint64 count)> settingsPrefetchCountEpisodes;
    Text settingsPrivacyPolicy;
    Text settingsPushDisableFailed;
    Text settingsPushNotifications;
    Text settingsPushSubtitle;
    Text settingsSectionAccessibility;
    Text settingsSectionAccount;
    Text settingsSectionAppearance;
    Text settingsSectionDownloads;
    Text settingsSectionMisc;
    Text settingsSectionNotifications;
    Text settingsSectionPlayback;
    Text settingsSectionPrivacy;
    Text settingsShareAnalytics;
    Text settingsShareAnalyticsSubtitle;
    Text settingsStorageLimit;
    Text settingsStorageUnlimited;
    Text settingsStreamingQuality;
    Text settingsSubtitleLarge;
    Text settingsSubtitleNormal;
    Text settingsSubtitleSize;
    Text settingsSubtitleSmall;
    Text settingsTermsOfService;
    Text settingsTheme;
    Text settingsThemeDark;
    Text settingsThemeLight;
    Text settingsThemeSystem;
    Text settingsTitle;
    Text settingsUnavailableAnalyticsReason;
    Text settingsUnavailablePushReason;
    Text settingsUnknownProfile;
    Text settingsWifiOnlyDownloads;
    Text settingsWrongPassword;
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
