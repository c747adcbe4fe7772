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
    Text accountEditChangePicture;
    Text accountEditChangePictureSemantic;
    Text accountEditCode;
    Text accountEditLoadFailed;
    Text accountEditMobile;
    Text accountEditMobileHint;
    Text accountEditName;
    Text accountEditNumber;
    Text accountEditRetry;
    Text accountEditSave;
    Text accountEditSaved;
    Text accountEditTitle;
    Text accountEditUsername;
    Text accountEditUsernameHint;
    Text accountErrorMobileCountryInvalid;
    Text accountErrorMobileNumberInvalid;
    Text accountErrorNameRequired;
    Text accountErrorNameTooLong;
    Text accountErrorUsernameInvalid;
    Text accountErrorUsernameRequired;
    Text accountErrorUsernameTaken;
    Text accountErrorUsernameTooLong;
    Text accountErrorUsernameTooShort;
    Text accountSaveAvatarPremium;
    Text accountSaveAvatarPurchase;
    Text accountSaveGeneric;
    Text accountSaveNetwork;
    // The window title when no page sets its own.
    Text appDocumentTitle;

    Message<QString(const QString &isoCode)> artistCountryName;
    Text authAccountDeletedToast;
    Message<QString(const QString &number)> authAvatarOption;
    Text authBackToSignIn;
    Text authConfirmNewPassword;
    Text authConfirmPassword;
    Text authContinueAsGuest;
    Text authCreateAccountLink;
    Text authDemoNoteCredentials;
    Text authDemoNoteEmail;
    Text authDemoNotePassword;
    Text authEmail;
    Text authErrorAccountDeactivated;
    Text authErrorForgotPasswordFailed;
    Text authErrorGeneric;
    Text authErrorGoogleUnavailable;
    Text authErrorInvalidCredentials;
    Text authErrorInvalidRegistration;
    Text authErrorLoginFailed;
    Text authErrorRegisterFailed;
    Text authErrorResetPasswordFailed;
    Text authErrorSocialFailed;
    Text authErrorWrongCredentials;
    Text authErrorWrongPassword;
    Text authForgotPassword;
    Text authForgotSentBody;
    Text authForgotSentSubtitle;
    Text authForgotSubtitle;
    Text authForgotTitle;
    Text authGoogle;
    Text authHaveAccountLink;
    Text authHidePassword;
    Text authLoginSubtitle;
    Text authLoginTitle;
    Text authName;
    Text authNewPassword;
    Text authNewPrompt;
    Text authOr;
    Text authPassword;
    Message<QString(const QString &digit)> authPasswordRequirement;
    Text authPasswordUpdatedToast;
    Text authPasswordsMismatch;
    Text authRegisterSubtitle;
    Text authRegisterTitle;
    Text authResend;
    Text authResentToast;
    Text authResetDoneBody;
    Text authResetDoneTitle;
    Text authResetIncompleteSubtitle;
    Text authResetSubtitle;
    Text authResetTitle;
    Text authSendResetLink;
    Text authSetPassword;
    Text authShowPassword;
    Text authTermsNote;
    Text authValidationEmailInvalid;
    Text authValidationEmailRequired;
    Text authValidationNameRequired;
    Text authValidationPasswordRequired;
    Text authValidationPasswordTooShort;
    Text avatarPackFree;
    Text avatarPackOwned;
    Text avatarPackPremium;
    Text avatarPickerComingSoon;
    Text avatarPickerEmpty;
    Text avatarPickerLoadFailed;
    Text avatarPickerLockedSuffix;
    Text avatarPickerPurchaseFailed;
    Text avatarPickerRetry;
    Message<QString(const QString &position, const QString &pack)> avatarPickerTileSemantic;
    Text avatarPickerTitle;
    Text avatarPickerUnlocked;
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
    Text hubAccountSection;
    Message<QString(const QString &date)> hubActiveUntil;
    Text hubActivitySection;
    Text hubAppSection;
    Text hubBenefitDevices;
    Text hubBenefitPremium;
    Text hubBenefitSync;
    Text hubCancel;
    Text hubChangePicture;
    Text hubCreateAccount;
    Text hubDevices;
    Text hubDownloads;
    Text hubEditProfile;
    Text hubFreeBody;
    Text hubFreeTitle;
    Text hubGuestHeadline;
    Text hubGuestLine;
    Text hubLifetime;
    Text hubManagePremiumSemantic;
    Text hubManageProfiles;
    Text hubPremiumTile;
    Text hubPremiumTitle;
    Text hubProfilesSection;
    Text hubRecentlyPlayed;
    Text hubSettings;
    Text hubSignIn;
    Text hubSignOut;
    Text hubSignOutAll;
    Text hubSignOutAllBody;
    Text hubSignOutAllConfirm;
    Text hubSignOutAllTitle;
    Text hubSignOutBody;
    Text hubSignOutConfirm;
    Text hubSignOutTitle;
    Text hubSwitchProfile;
    Text hubTitle;
    Message<QString(const QString &date)> hubTrialEnds;
    Text hubTrialTitle;
    Text hubTryFree;
    Text hubUpgrade;
    Text hubUpgradeSemantic;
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
    Text membershipFree;
    Text membershipPremium;
    Text membershipTrial;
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
    Text playbackProfileHome;
    Text playbackProfileStays;
    Message<QString(const QString &name)> playbackProfileWatchingAs;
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
    Text profileDoesNotExist;
    Text profileEditorAvatar;
    Text profileEditorConfirmPinChange;
    Text profileEditorConfirmPinRemove;
    Text profileEditorConfirmPinTitle;
    Text profileEditorDelete;
    Message<QString(const QString &name)> profileEditorDeleteBody;
    Text profileEditorDeleteBodyUnnamed;
    Text profileEditorDeleteConfirm;
    Text profileEditorDeleteFailed;
    Text profileEditorDeleteTitle;
    Text profileEditorEditTitle;
    Text profileEditorLevel;
    Text profileEditorManage;
    Text profileEditorName;
    Text profileEditorNameRequired;
    Text profileEditorNewTitle;
    Text profileEditorOnlyProfile;
    Text profileEditorOpenLine;
    Text profileEditorRemovePinBody;
    Text profileEditorRemovePinTitle;
    Text profileEditorRestrictedLine;
    Text profileEditorSave;
    Text profileEditorSaveFailed;
    Text profileLevelAdult;
    Text profileLevelKids;
    Text profileLevelTeen;
    Text profileManageActive;
    Text profileManageAdd;
    Text profileManageCheckConnection;
    Text profileManageIntro;
    Text profileManageRefresh;
    Text profileManageRetry;
    Message<QString(const QString &name, const QString &level)> profileManageRowSemantic;
    Text profileManageTitle;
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
    Text profileUnknown;
    Text profilesLoadFailed;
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
    Text sidebarLogIn;
    Message<QString(const QString &name)> sidebarOpenProfile;
    Text sidebarPremium;
    Text sidebarProfile;
    Text sidebarRegister;
    Text sidebarSettings;
    // The playback speed as the speed menu shows it: 1.5 gives "1.5x", 1 gives "1.0x".
    Message<QString(double speed)> speedMenuValue;
    Text stateEmptyMessage;
    Text stateEmptyTitle;
    Text stateErrorMessage;
    Text stateErrorTitle;
    Text stubBackButton;
    Text stubNotFoundTitle;
    Message<QString(const QString &name)> switcherProfileSemantic;
    Text switcherTitle;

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
