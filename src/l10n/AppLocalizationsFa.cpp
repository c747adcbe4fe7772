/*
 * Holds the Persian text table as constant data and hands out a reference to it. Fixed texts are
 * UTF-16 literals; texts with a variable part are lambdas without captures that put the whole
 * sentence together when called, so word order belongs to this table and not to the callers.
 * Counts go through one helper for a compact number followed by a noun or, for the button badge,
 * straight through QString::number. Country names are looked up with the Persian flag set. The
 * table does not change at run time, so readers need no lock.
 */
#include "AppLocalizations.h"

#include "CountryNames.h"
#include "core/l10n/CompactNumber.h"

namespace zel {
namespace {

// Persian uses one wording for every count.
QString counted(qint64 count, const char16_t *noun)
{
    // The noun brings its own leading space, because nothing is put between the two parts:
    // counted(3, u" قسمت") gives compactNumber's text for 3, then the space and the word. A noun
    // without that space would stick to the number. The literal must end in a null character,
    // since fromUtf16 gets no length and reads up to the terminator. A text that needs words
    // before the number, such as the one for downloading tracks, adds them in front of this
    // result.
    return compactNumber(count, u"fa") + QString::fromUtf16(noun);
}

// constinit makes the compiler reject an entry that would need code at start-up, so the table can
// be read even from another file's static initialiser. The literals live as long as the program,
// and a lambda without captures turns into a plain function pointer; one that captured something
// would not convert. Designated initialisers must follow the order in which AppLocalizations
// declares its members, so a new entry goes where its declaration stands, not simply at the end.
// The button badge count spells its figure out in full: 1200 stays 1200.
constinit const AppLocalizations kPersian{
    .localeName = u"fa",
    .appDocumentTitle = u"زلوانتا",
    .artistCountryName = [](const QString &isoCode) { return countryName(isoCode, true); },
    .buttonBack = u"بازگشت",
    .buttonBadgeCountSemantic = [](qint64 count) { return QString::number(count) + QStringLiteral(" مورد"); },
    .buttonClose = u"بستن",
    .buttonDelete = u"حذف",
    .buttonLoading = u"در حال بارگذاری",
    .buttonRetry = u"تلاش مجدد",
    .deferredLoadFailed = u"محتوا بارگذاری نشد. اتصال خود را بررسی کنید.",
    .deferredLoadingSemantic = u"در حال بارگذاری",
    .deferredReloadButton = u"بارگذاری مجدد",
    .deferredReloadMessage = u"این صفحه بارگذاری نشد. ممکن است برنامه بهروز شده باشد. برای دریافت نسخهٔ جدید، دوباره بارگذاری کنید.",
    .deferredRetryButton = u"تلاش مجدد",
    .detailDownloadBatchPartialFailed = [](qint64 count) { return counted(count, u" دانلود شروع نشد"); },
    .detailDownloadSkippedPremiumCount =
        [](qint64 count) { return counted(count, u" عنوان ویژه رد شد — نیازمند اشتراک زلوانتا پرمیوم"); },
    .detailDownloadingTrackCount = [](qint64 count) { return QStringLiteral("در حال دانلود ") + counted(count, u" آهنگ"); },
    .detailEpisodeCount = [](qint64 count) { return counted(count, u" قسمت"); },
    .detailSeasonCount = [](qint64 count) { return counted(count, u" فصل"); },
    .detailTrackCount = [](qint64 count) { return counted(count, u" آهنگ"); },
    .downloadNoticeCompletedTitle = u"دانلود کامل شد",
    .downloadNoticeFailedTitle = u"دانلود ناموفق بود",
    .downloadsUnavailableItemLabel = u"مورد ناموجود",
    .exitPinBadgeOff = u"خاموش",
    .exitPinBadgeOn = u"روشن",
    .exitPinChangeAction = u"تغییر پین",
    .exitPinDeleteAction = u"حذف پین",
    .exitPinSetAction = u"تنظیم پین",
    .exitPinSubtitleOff = u"برای خروج از پروفایلهای کودک و نوجوان یک پین چهاررقمی لازم است. این پین برای کل حساب اعمال میشود.",
    .exitPinSubtitleOn = u"برای خروج از پروفایلهای کودک و نوجوان یک پین لازم است.",
    .exitPinTitle = u"پین خروج",
    .gateConnecting = u"در حال اتصال…",
    .gateContinueOffline = u"ادامه به صورت آفلاین",
    .gateDownloadingUpdate = u"در حال دریافت بهروزرسانی…",
    .gateFailedSubtitle = u"اتصال اینترنت خود را بررسی کنید و دوباره تلاش کنید.",
    .gateFailedTitle = u"اتصال به ZELVANTA ممکن نیست",
    .gateLater = u"بعداً",
    .gateRetry = u"تلاش دوباره",
    .gateUpdate = u"بهروزرسانی",
    .gateUpdateAvailableTitle = u"نسخه جدید موجود است",
    .gateUpdateFailedTitle = u"بهروزرسانی ناموفق بود. دوباره تلاش کنید.",
    .gateUpdateRequiredTitle = u"بهروزرسانی الزامی است",
    .gateVersion = [](const QString &version) { return QStringLiteral("نسخه ") + version; },
    .libraryAddToPlaylistAddedToast =
        [](const QString &playlist) { return QStringLiteral("به ") + playlist + QStringLiteral(" افزوده شد"); },
    .libraryAddToPlaylistAlreadyToast =
        [](const QString &playlist) { return QStringLiteral("قبلاً در ") + playlist + QStringLiteral(" وجود دارد"); },
    .libraryAddToPlaylistEmptyHint = u"برای شروع جمعآوری موارد موردعلاقه، یک پلیلیست بسازید.",
    .libraryAddToPlaylistTitle = u"افزودن به پلیلیست",
    .libraryNewPlaylist = u"پلیلیست جدید",
    .libraryPlaylistItemCount = [](qint64 count) { return counted(count, u" مورد"); },
    .libraryPlaylistNamePlaceholder = u"نام پلیلیست",
    .libraryPlaylistNameSave = u"ذخیره",
    .mediaCardPlaySemantic = [](const QString &title) { return QStringLiteral("پخش ") + title; },
    .mediaCardQuickDownloadSemantic = [](const QString &title) { return QStringLiteral("دانلود سریع ") + title; },
    .mediaCardReleased = [](const QString &date) { return QStringLiteral("انتشار ") + date; },
    .mediaCardViews = [](const QString &views) { return views + QStringLiteral(" بازدید"); },
    .moreGoPremium = u"ارتقا به پرمیوم",
    .moreSettings = u"تنظیمات",
    .moreSheetTitle = u"بیشتر",
    .moreSignOut = u"خروج از حساب",
    .moreSignOutCancel = u"لغو",
    .moreSignOutMessage = u"شما فقط از این دستگاه خارج میشوید.",
    .moreSignOutTitle = u"خارج شوید؟",
    .navBackToExitToast = u"برای خروج، دوباره دکمه بازگشت را بزنید",
    .navBrowse = u"مرور",
    .navCollapseSidebar = u"جمع کردن نوار کناری",
    .navDownloads = u"دانلودها",
    .navExpandSidebar = u"باز کردن نوار کناری",
    .navExplore = u"کاوش",
    .navHome = u"خانه",
    .navLibrary = u"کتابخانه",
    .navMore = u"بیشتر",
    .navProfile = u"پروفایل",
    .offlineIndicatorLabel = u"آفلاین",
    .playbackErrorBlockedByBrowser = u"پخش توسط مرورگر مسدود شد — برای شروع روی پخش بزنید.",
    .playbackErrorFileCodec = [](const QString &codec) { return QStringLiteral("قالب این فایل ") + codec + QStringLiteral(" است."); },
    .playbackErrorLoadFailed = u"پخش این مورد ممکن نشد — دوباره امتحان کنید.",
    .playbackErrorPremiumTitle = u"این یک عنوان ویژه است — برای ادامهٔ پخش اشتراک تهیه کنید.",
    .playbackErrorStalled = u"پخش متوقف شد — چیزی در حال پخش نیست.",
    .playbackGateStreamLimitToast =
        u"در حال حاضر دستگاههای زیادی روی حساب شما در حال پخش هستند. پخش را در جای دیگر متوقف کنید و دوباره امتحان کنید.",
    .playbackVlcNotInstalled = u"VLC نصب نیست. صفحهٔ دانلود آن در مرورگر باز می‌شود.",
    .playerEpisodeQueueTitle =
        [](const QString &series, int season, int episode) {
            // Season and episode are written as plain decimal numbers without padding: series "A",
            // season 2 and episode 5 give "A — فصل 2 قسمت 5". The parts are joined with + and not
            // filled into placeholders, so a series title that contains something like %1 comes
            // through as it is. No part is left out: a season of 0 appears as 0, and an empty
            // series leaves the text starting with the space and the dash.
            return series + QStringLiteral(" — فصل ") + QString::number(season) + QStringLiteral(" قسمت ") + QString::number(episode);
        },
    .profileContentBlockedToast = u"در این پروفایل در دسترس نیست",
    .profilePinCancel = u"لغو",
    .profilePinChoose = u"یک پین ۴ رقمی انتخاب کنید.",
    .profilePinConfirm = u"پین ۴ رقمی جدید خود را تأیید کنید.",
    .profilePinEnterSubtitle = u"برای خروج از این پروفایل، پین ۴ رقمی را وارد کنید.",
    .profilePinEnterTitle = u"وارد کردن پین",
    .profilePinIncorrect = u"پین اشتباه است. دوباره امتحان کنید.",
    .profilePinLocked = [](const QString &countdown) { return QStringLiteral("تلاشهای ناموفق زیاد. ") + countdown + QStringLiteral(" دیگر دوباره امتحان کنید."); },
    .profilePinMismatch = u"پینها مطابقت نداشتند. دوباره تأیید کنید.",
    .profilePinSetupTitle = u"تنظیم پین پروفایل",
    .settingsAutoDeleteWatchedDays = [](qint64 count) { return counted(count, u" روز"); },
    .settingsPrefetchCountEpisodes = [](qint64 count) { return counted(count, u" قسمت"); },
    .settingsUnavailableAnalyticsReason = u"در این پلتفرم در دسترس نیست — گزارش آمار استفاده اینجا پشتیبانی نمیشود.",
    .settingsUnavailablePushReason = u"در این پلتفرم در دسترس نیست — اعلانهای فوری اینجا پشتیبانی نمیشوند.",
    .shellContentUpdated = u"محتوا بهروز شد",
    .shellContentUpdatedRefresh = u"تازهسازی",
    .shellNoPlayableStream = u"این عنوان هنوز نسخه قابل پخش ندارد.",
    .speedMenuValue = [](double speed) { return shortestDecimal(speed) + u'x'; },
    .stateEmptyMessage = u"محتوا پس از در دسترس قرار گرفتن، اینجا نمایش داده میشود.",
    .stateEmptyTitle = u"هنوز چیزی اینجا نیست",
    .stateErrorMessage = u"محتوا بارگذاری نشد. اتصال خود را بررسی کنید.",
    .stateErrorTitle = u"مشکلی پیش آمد",
    .stubBackButton = u"بازگشت",
    .stubNotFoundTitle = u"یافت نشد",
};

}

// Returns the one table by reference, without a copy; it has static storage, so the reference
// stays valid until the process ends.
const AppLocalizations &appLocalizationsFa() { return kPersian; }

}
