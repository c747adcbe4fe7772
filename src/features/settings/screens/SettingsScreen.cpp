/*
 * Builds the settings page as a scrolling list of sections and keeps its rows in step with the
 * settings service. Each section method creates rows whose handlers write to the service, and most
 * also append closures to m_refreshers that read the stored values back into the rows. A change of
 * a value runs those closures in place, while a change of language or sign-in state goes through
 * rebuild, which throws the list away and makes a new one. Slower actions, such as the PIN, legal
 * pages, account deletion and the profile name, are coroutines that check what still exists after
 * they have waited.
 */
#include "SettingsScreen.h"

#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/platform/LegalLinks.h"
#include "core/platform/SettingsAvailability.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/version/PackageInfo.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/pin/ProfilePinSheet.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/Profile.h"
#include "features/auth/data/ProfileRepository.h"
#include "features/settings/widgets/DeleteAccountSheet.h"
#include "features/settings/widgets/NotificationsSection.h"
#include "features/settings/widgets/SettingsRows.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

struct SettingsScreenTokens {
    static constexpr int listPadding = 16;
};

// Sizes in bytes, with 0 meaning no limit. The others are 1, 5, 10, 25, 50 and 100 times
// 1073741824 (1024 cubed), so from the second on they no longer fit in 32 bits and need qint64.
const QList<qint64> kStorageCaps{0, 1073741824LL, 5368709120LL, 10737418240LL, 26843545600LL, 53687091200LL, 107374182400LL};
// A negative number of days means off, which autoDeleteLabel relies on; -1 is the one offered
// here.
const QList<int> kAutoDeleteDays{-1, 1, 3, 7, 14, 30};
// There is no "off" entry, so the grace row can format each choice as a plain number of days.
const QList<int> kGraceDays{1, 3, 7, 14, 30};
// Zero means no episodes are fetched ahead, and prefetchLabel shows it as off.
const QList<int> kPrefetchCounts{0, 1, 2, 3};
// The methods this platform offers; a stored other one still shows until replaced.
const QList<PlayMethod> kOfferedPlayMethods{PlayMethod::builtIn, PlayMethod::vlc, PlayMethod::askEveryTime};
// DownloadMethod::adm is left out of the choices, yet downloadMethodLabel still names it, so a
// stored adm shows its proper label.
const QList<DownloadMethod> kOfferedDownloadMethods{DownloadMethod::builtIn, DownloadMethod::browser,
                                                    DownloadMethod::askEveryTime};

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a mode is added. The empty string after it is reached only by a value outside the enum.
QString themeLabel(AppThemeMode mode, const AppLocalizations &l10n)
{
    switch (mode) {
    case AppThemeMode::light: return l10n.settingsThemeLight;
    case AppThemeMode::dark: return l10n.settingsThemeDark;
    case AppThemeMode::system: return l10n.settingsThemeSystem;
    }
    return {};
}

// Each language is named in its own script, whatever the current language is. Any code other than
// "en" gets the Persian name, so a third language needs its own case here.
QString languageLabel(const QString &code) { return code == QLatin1String("en") ? QStringLiteral("English") : QStringLiteral("فارسی"); }

QString streamQualityLabel(StreamQuality quality)
{
    switch (quality) {
    case StreamQuality::sd: return QStringLiteral("SD - 480p");
    case StreamQuality::hd: return QStringLiteral("HD - 720p");
    case StreamQuality::fhd: return QStringLiteral("FHD - 1080p");
    }
    return {};
}

// Covers more methods than kOfferedPlayMethods does, because a stored mxPlayer or kmPlayer must
// still be readable in the row.
QString playMethodLabel(PlayMethod method, const AppLocalizations &l10n)
{
    switch (method) {
    case PlayMethod::builtIn: return l10n.settingsPlayMethodBuiltIn;
    case PlayMethod::vlc: return QStringLiteral("VLC");
    case PlayMethod::mxPlayer: return l10n.settingsPlayMethodMxPlayer;
    case PlayMethod::kmPlayer: return l10n.settingsPlayMethodKmPlayer;
    case PlayMethod::askEveryTime: return l10n.settingsAskEveryTime;
    }
    return {};
}

QString downloadMethodLabel(DownloadMethod method, const AppLocalizations &l10n)
{
    switch (method) {
    case DownloadMethod::builtIn: return l10n.settingsDownloadMethodBuiltIn;
    case DownloadMethod::browser: return l10n.settingsDownloadMethodBrowser;
    case DownloadMethod::adm: return l10n.settingsDownloadMethodAdm;
    case DownloadMethod::askEveryTime: return l10n.settingsAskEveryTime;
    }
    return {};
}

QString subtitleSizeLabel(SubtitleFontSize size, const AppLocalizations &l10n)
{
    switch (size) {
    case SubtitleFontSize::small: return l10n.settingsSubtitleSmall;
    case SubtitleFontSize::normal: return l10n.settingsSubtitleNormal;
    case SubtitleFontSize::large: return l10n.settingsSubtitleLarge;
    }
    return {};
}

// Zero has to be caught before formatBytes, which would otherwise present "no limit" as a size of
// zero.
QString storageCapLabel(qint64 bytes, const AppLocalizations &l10n)
{
    return bytes == 0 ? QString(l10n.settingsStorageUnlimited) : formatBytes(bytes, l10n);
}

QString autoDeleteLabel(int days, const AppLocalizations &l10n)
{
    return days < 0 ? QString(l10n.settingsOff) : l10n.settingsAutoDeleteWatchedDays(days);
}

QString prefetchLabel(int count, const AppLocalizations &l10n)
{
    return count == 0 ? QString(l10n.settingsOff) : l10n.settingsPrefetchCountEpisodes(count);
}

// Binds a picker to one setting: its choices, its current value and its setter.
template<typename T>
std::function<void()> bindSettingPicker(SettingsPickerRow *row, QList<T> options, std::function<T()> current,
                                        std::function<QString(const T &)> label, std::function<void(const T &)> set)
{
    // The row gets three callbacks: one lists the labels, one finds the current index, one stores
    // the choice made. They hold copies of the options and functions because they outlive this
    // call. A stored value that isn't offered gives index -1: with kOfferedPlayMethods, vlc is 1
    // but kmPlayer is -1. The index passed to the setter must lie inside the options, since at()
    // does no recovery.
    row->setChoices(
        [options, label] {
            QStringList labels;
            for (const T &option : options)
                labels << label(option);
            return labels;
        },
        [options, current] { return int(options.indexOf(current())); },
        [options, set](int index) { set(options.at(index)); });
    // The returned closure belongs in m_refreshers. It labels the stored value directly instead of
    // going through the index, which is why a value missing from the options still gets its text.
    // It holds the row as a raw pointer, so it must be dropped before the row is deleted.
    return [row, current, label] { row->setValue(label(current())); };
}

}

SettingsScreen::SettingsScreen(std::optional<QString> from, QWidget *parent)
    : QWidget(parent), m_scroll(pageScrollArea(QStringLiteral("settings-scroll"))),
      m_title(new PageTitle(this, appLocalizations().settingsTitle))
{
    new ScrollMemory(m_scroll, QStringLiteral("settings-list"));
    // Runs while m_scaffold is still null, which is why rebuild tests it before touching the
    // header. The scaffold made below receives the title directly.
    rebuild();

    // Copied into a string of its own because the Back handler runs long after the constructor's
    // argument is gone. Without a given origin, Back falls back to "/".
    const QString fallback = from.value_or(QStringLiteral("/"));
    m_scaffold = new CappedPageScaffold(appLocalizations().settingsTitle, m_scroll, [fallback] { appBack(fallback); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    SettingsService &settings = appSettings();
    // An ordinary setting only alters row values, so refreshing in place is enough and keeps the
    // rows, their focus and the scroll position.
    connect(&settings, &ChangeNotifier::changed, this, &SettingsScreen::refreshValues);
    // Row titles are read once, when a row is built, so a new language needs new rows and not just
    // new values.
    connect(&settings, &SettingsService::languageChanged, this, &SettingsScreen::rebuild);
    // The account section decides while it is being built whether to include the delete row, so
    // signing in or out has to build it again.
    connect(&appAuthRepository(), &AuthRepository::authState, this, [this] { rebuild(); });
}

// Replaces the whole list. The order matters: the old closures go first because they point at the
// old rows, then the old list is taken out, then buildList adds new closures, and only then can
// refreshValues fill the new rows.
void SettingsScreen::rebuild()
{
    m_refreshers.clear();
    // The header and the window title follow the language with the list.
    m_title->setPageTitle(appLocalizations().settingsTitle);
    if (m_scaffold)
        m_scaffold->header()->setTitle(appLocalizations().settingsTitle);
    // Noted before the old list leaves the screen, and kept as a name because the widget itself
    // won't survive. The ids given to rows are fixed strings, the same in either language, so a
    // name can be matched across builds.
    QWidget *focused = focusWidget();
    const QString focusedId = focused ? focused->objectName() : QString();
    // A row may be the one whose handler got here: the old list goes later.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        // takeWidget hands ownership to the caller, so the old list has to be deleted here or it
        // would leak.
        old->deleteLater();
    }
    setScrollContent(m_scroll, buildList());
    // Picker and toggle rows are built without their stored value; this first run gives it to
    // them.
    refreshValues();
    // An unnamed widget is skipped because findChild with a null name matches any child and would
    // put the focus on an arbitrary one. If the new list has no widget of that name, the focus is
    // left alone.
    if (!focusedId.isEmpty()) {
        if (QWidget *again = m_scroll->widget()->findChild<QWidget *>(focusedId))
            again->setFocus(Qt::OtherFocusReason);
    }
}

// Adds the sections in the order they appear on the page. Several of them append to m_refreshers
// as they are built, so call this only after that list has been cleared, as rebuild does;
// otherwise closures for deleted rows would stay in it.
QWidget *SettingsScreen::buildList()
{
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *list = new GlassScaffold;
    list->setObjectName(QStringLiteral("settings-list"));
    SectionFocusScope::attach(list, QStringLiteral("settings-list"));
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(SettingsScreenTokens::listPadding, SettingsScreenTokens::listPadding,
                               SettingsScreenTokens::listPadding, SettingsScreenTokens::listPadding);
    layout->setSpacing(0);
    layout->addWidget(appearanceSection());
    layout->addWidget(playbackSection());
    layout->addWidget(downloadsSection());
    layout->addWidget(accessibilitySection());
    layout->addWidget(privacySection());
    // This section listens to its own preferences object, so it adds nothing to m_refreshers.
    layout->addWidget(new NotificationsSection);
    layout->addWidget(accountSection());
    layout->addWidget(miscSection());
    // Takes up the spare height when the viewport is taller than the rows, which keeps the
    // sections together at the top.
    layout->addStretch();
    return list;
}

void SettingsScreen::refreshValues()
{
    // as_const stops the loop from detaching the list, which could copy every closure. The
    // closures must not add to or clear m_refreshers while it is being walked.
    for (const auto &refresh : std::as_const(m_refreshers))
        refresh();
    // New values can make rows taller. The scroll area learns of its list's new size only
    // from its own layout request; without it the list keeps its old height and squeezes
    // its rows.
    QCoreApplication::postEvent(m_scroll, new QEvent(QEvent::LayoutRequest));
}

// Section and row titles are read once here, while the label callbacks call appLocalizations()
// each time they run.
QWidget *SettingsScreen::appearanceSection()
{
    const AppLocalizations &l10n = appLocalizations();
    SettingsService &settings = appSettings();
    auto *section = new SettingsSection(l10n.settingsSectionAppearance);

    auto *theme = new SettingsPickerRow(QStringLiteral("appearance-theme"), l10n.settingsTheme);
    // The value type is spelled out because a lambda cannot be deduced as a std::function; naming
    // it also lets the braces become a QList. Picking index 1 here reaches options.at(1), which is
    // dark, and passes it to setThemeMode.
    m_refreshers << bindSettingPicker<AppThemeMode>(
        theme, {AppThemeMode::light, AppThemeMode::dark, AppThemeMode::system}, [&settings] { return settings.themeMode(); },
        [](const AppThemeMode &mode) { return themeLabel(mode, appLocalizations()); },
        [&settings](const AppThemeMode &mode) { settings.setThemeMode(mode); });
    section->addRow(theme);

    auto *language = new SettingsPickerRow(QStringLiteral("appearance-language"), l10n.settingsLanguage);
    // setLanguage returns a task, unlike the other setters on this page, so it is started through
    // startReportingFailure. When the service announces languageChanged, rebuild replaces this
    // very row, which is the case the delayed deletion there is for.
    m_refreshers << bindSettingPicker<QString>(
        language, {QStringLiteral("en"), QStringLiteral("fa")}, [&settings] { return settings.languageCode(); },
        [](const QString &code) { return languageLabel(code); },
        [&settings](const QString &code) { startReportingFailure(settings.setLanguage(code), QStringLiteral("language")); });
    section->addRow(language);
    return section;
}

// The toggles work in two halves: the handler writes the new state to the service, and the
// refresher reads it back, so after a refresh the switch shows what is stored.
QWidget *SettingsScreen::playbackSection()
{
    const AppLocalizations &l10n = appLocalizations();
    SettingsService &settings = appSettings();
    auto *section = new SettingsSection(l10n.settingsSectionPlayback);

    auto *quality = new SettingsPickerRow(QStringLiteral("playback-streaming-quality"), l10n.settingsStreamingQuality);
    // streamQualityLabel is passed as it is, since its texts are the same in both languages and it
    // needs no localizations.
    m_refreshers << bindSettingPicker<StreamQuality>(
        quality, {StreamQuality::sd, StreamQuality::hd, StreamQuality::fhd},
        [&settings] { return settings.streamingQuality(); }, streamQualityLabel,
        [&settings](const StreamQuality &value) { settings.setStreamingQuality(value); });
    section->addRow(quality);

    auto *autoplay = new SettingsToggleRow(QStringLiteral("playback-autoplay-next-episode"), l10n.settingsAutoplayNextEpisode,
                                           [&settings](bool on) { settings.setAutoplayNextEpisode(on); });
    autoplay->setLeadingGlyph(GlassGlyph::play);
    m_refreshers << [autoplay, &settings] { autoplay->setOn(settings.autoplayNext()); };
    section->addRow(autoplay);

    auto *skipIntro = new SettingsToggleRow(QStringLiteral("playback-auto-skip-intro"), l10n.settingsAutoSkipIntro,
                                            [&settings](bool on) { settings.setAutoSkipIntro(on); });
    skipIntro->setLeadingGlyph(GlassGlyph::skipNext);
    m_refreshers << [skipIntro, &settings] { skipIntro->setOn(settings.autoSkipIntro()); };
    section->addRow(skipIntro);

    // If the stored method is mxPlayer, the row shows its name but none of the three choices
    // matches it; picking one of them replaces it.
    auto *method = new SettingsPickerRow(QStringLiteral("playback-play-method"), l10n.settingsPlayMethod);
    m_refreshers << bindSettingPicker<PlayMethod>(
        method, kOfferedPlayMethods, [&settings] { return settings.playMethod(); },
        [](const PlayMethod &value) { return playMethodLabel(value, appLocalizations()); },
        [&settings](const PlayMethod &value) { settings.setPlayMethod(value); });
    section->addRow(method);
    return section;
}

QWidget *SettingsScreen::downloadsSection()
{
    const AppLocalizations &l10n = appLocalizations();
    SettingsService &settings = appSettings();
    auto *section = new SettingsSection(l10n.settingsSectionDownloads);
    // Gives a picker the reason, if there is one, why its setting can't be used on this platform.
    // Holding l10n by reference works because the helper is called only within this method. The
    // download method row is built without it.
    const auto available = [&l10n](SettingsPickerRow *row, SettingsRowId id) {
        row->setUnavailableReason(SettingsAvailability::reasonFor(id, l10n));
    };

    auto *method = new SettingsPickerRow(QStringLiteral("downloads-download-method"), l10n.settingsDownloadMethod);
    m_refreshers << bindSettingPicker<DownloadMethod>(
        method, kOfferedDownloadMethods, [&settings] { return settings.downloadMethod(); },
        [](const DownloadMethod &value) { return downloadMethodLabel(value, appLocalizations()); },
        [&settings](const DownloadMethod &value) { settings.setDownloadMethod(value); });
    section->addRow(method);

    auto *quality = new SettingsPickerRow(QStringLiteral("downloads-quality"), l10n.settingsDownloadQuality);
    m_refreshers << bindSettingPicker<StreamQuality>(
        quality, {StreamQuality::sd, StreamQuality::hd, StreamQuality::fhd},
        [&settings] { return settings.downloadQuality(); }, streamQualityLabel,
        [&settings](const StreamQuality &value) { settings.setDownloadQuality(value); });
    available(quality, SettingsRowId::downloadsQuality);
    section->addRow(quality);

    auto *wifiOnly = new SettingsToggleRow(QStringLiteral("downloads-wifi-only"), l10n.settingsWifiOnlyDownloads,
                                           [&settings](bool on) { settings.setWifiOnlyDownloads(on); });
    wifiOnly->setLeadingGlyph(GlassGlyph::download);
    // Set directly because the helper above accepts picker rows only.
    wifiOnly->setUnavailableReason(SettingsAvailability::reasonFor(SettingsRowId::downloadsWifiOnly, l10n));
    m_refreshers << [wifiOnly, &settings] { wifiOnly->setOn(settings.wifiOnlyDownloads()); };
    section->addRow(wifiOnly);

    auto *cap = new SettingsPickerRow(QStringLiteral("downloads-storage-cap"), l10n.settingsStorageLimit);
    // A stored 5368709120 is found at index 2 of kStorageCaps. A stored size outside the list, say
    // 2147483648, gives index -1 but is still shown through formatBytes.
    m_refreshers << bindSettingPicker<qint64>(
        cap, kStorageCaps, [&settings] { return settings.storageCapBytes(); },
        [](const qint64 &bytes) { return storageCapLabel(bytes, appLocalizations()); },
        [&settings](const qint64 &bytes) { settings.setStorageCapBytes(bytes); });
    available(cap, SettingsRowId::downloadsStorageCap);
    section->addRow(cap);

    auto *autoDelete = new SettingsPickerRow(QStringLiteral("downloads-auto-delete-watched"), l10n.settingsAutoDeleteWatched);
    m_refreshers << bindSettingPicker<int>(
        autoDelete, kAutoDeleteDays, [&settings] { return settings.autoDeleteWatchedDays(); },
        [](const int &days) { return autoDeleteLabel(days, appLocalizations()); },
        [&settings](const int &days) { settings.setDownloadAutoDeleteWatchedDays(days); });
    available(autoDelete, SettingsRowId::downloadsAutoDeleteWatched);
    section->addRow(autoDelete);

    auto *grace = new SettingsPickerRow(QStringLiteral("downloads-offline-grace-days"), l10n.settingsOfflineGracePeriod);
    // Shares the day-count text with the auto-delete row. No test for "off" is needed because
    // kGraceDays starts at 1.
    m_refreshers << bindSettingPicker<int>(
        grace, kGraceDays, [&settings] { return settings.offlineGraceDays(); },
        [](const int &days) { return appLocalizations().settingsAutoDeleteWatchedDays(days); },
        [&settings](const int &days) { settings.setDownloadOfflineGraceDays(days); });
    available(grace, SettingsRowId::downloadsOfflineGraceDays);
    section->addRow(grace);

    auto *prefetch = new SettingsPickerRow(QStringLiteral("downloads-prefetch-count"), l10n.settingsAutoDownloadNextEpisodes);
    m_refreshers << bindSettingPicker<int>(
        prefetch, kPrefetchCounts, [&settings] { return settings.prefetchCount(); },
        [](const int &count) { return prefetchLabel(count, appLocalizations()); },
        [&settings](const int &count) { settings.setDownloadPrefetchCount(count); });
    available(prefetch, SettingsRowId::downloadsPrefetchCount);
    section->addRow(prefetch);
    return section;
}

QWidget *SettingsScreen::accessibilitySection()
{
    const AppLocalizations &l10n = appLocalizations();
    SettingsService &settings = appSettings();
    auto *section = new SettingsSection(l10n.settingsSectionAccessibility);
    auto *size = new SettingsPickerRow(QStringLiteral("accessibility-subtitle-size"), l10n.settingsSubtitleSize);
    // The three sizes are listed from small to large, and the position in this list is the index
    // the picker passes back: 0 stores small, 2 stores large.
    m_refreshers << bindSettingPicker<SubtitleFontSize>(
        size, {SubtitleFontSize::small, SubtitleFontSize::normal, SubtitleFontSize::large},
        [&settings] { return settings.subtitleFontSize(); },
        [](const SubtitleFontSize &value) { return subtitleSizeLabel(value, appLocalizations()); },
        [&settings](const SubtitleFontSize &value) { settings.setSubtitleFontSize(value); });
    section->addRow(size);
    return section;
}

QWidget *SettingsScreen::privacySection()
{
    const AppLocalizations &l10n = appLocalizations();
    SettingsService &settings = appSettings();
    auto *section = new SettingsSection(l10n.settingsSectionPrivacy);

    auto *warnings = new SettingsToggleRow(QStringLiteral("privacy-content-warnings"), l10n.settingsContentWarnings,
                                           [&settings](bool on) { settings.setShowContentWarnings(on); });
    warnings->setLeadingGlyph(GlassGlyph::info);
    m_refreshers << [warnings, &settings] { warnings->setOn(settings.showContentWarnings()); };
    section->addRow(warnings);

    auto *analytics = new SettingsToggleRow(QStringLiteral("privacy-share-analytics"), l10n.settingsShareAnalytics,
                                            [&settings](bool on) { settings.setAnalyticsOptIn(on); });
    analytics->setLeadingGlyph(GlassGlyph::views);
    // A fixed explanation rather than a stored value, so only the switch needs a refresher.
    analytics->setValue(l10n.settingsShareAnalyticsSubtitle);
    analytics->setUnavailableReason(SettingsAvailability::reasonFor(SettingsRowId::privacyShareAnalytics, l10n));
    m_refreshers << [analytics, &settings] { analytics->setOn(settings.analyticsOptIn()); };
    section->addRow(analytics);

    auto *pin = new SettingsLinkRow(QStringLiteral("privacy-parental-pin"), l10n.settingsPinTitle);
    // Read once here and not by a refresher: changePin updates this text itself after a change,
    // and a rebuild reads it afresh.
    pin->setValue(hasProfileSwitchPin() ? l10n.settingsPinChange : l10n.settingsPinNotSet);
    pin->setOnPressed([this, pin] { startReportingFailure(changePin(pin), QStringLiteral("PIN change")); });
    section->addRow(pin);
    return section;
}

// Asks for the existing PIN first, if one is set, and ends without changes when that check doesn't
// succeed. Only then is the setup sheet shown. The row comes as a QPointer because a rebuild
// during the wait can delete it.
QCoro::Task<void> SettingsScreen::changePin(QPointer<SettingsLinkRow> row)
{
    const AppLocalizations &l10n = appLocalizations();
    if (hasProfileSwitchPin()) {
        auto verifying = ProfilePinSheet::verify(this, QString(l10n.settingsPinConfirmTitle), QString(l10n.settingsPinConfirmSubtitle));
        if (!co_await std::move(verifying))
            co_return;
    }
    auto setting = ProfilePinSheet::setup(this);
    const bool changed = co_await std::move(setting);
    // The texts are looked up again because the language may have changed while the sheet was
    // open. If the row is gone, nothing is lost: its replacement reads the PIN state when it is
    // built. The state is asked for again since it decides between the two texts.
    if (changed && row)
        row->setValue(hasProfileSwitchPin() ? appLocalizations().settingsPinChange : appLocalizations().settingsPinNotSet);
}

QWidget *SettingsScreen::accountSection()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *section = new SettingsSection(l10n.settingsSectionAccount);
    // Picks the language version of the legal pages. The handlers keep the address and title made
    // from it, which stay right because a language change rebuilds this section.
    const QLocale locale(appSettings().languageCode());

    auto *privacy = new SettingsLinkRow(QStringLiteral("account-privacy-policy"), l10n.settingsPrivacyPolicy);
    privacy->setOnPressed([this, url = LegalLinks::privacyUrl(locale), title = QString(l10n.settingsPrivacyPolicy)] {
        startReportingFailure(openLegalPage(url, title), QStringLiteral("legal page"));
    });
    section->addRow(privacy);
    auto *terms = new SettingsLinkRow(QStringLiteral("account-terms-of-service"), l10n.settingsTermsOfService);
    terms->setOnPressed([this, url = LegalLinks::termsUrl(locale), title = QString(l10n.settingsTermsOfService)] {
        startReportingFailure(openLegalPage(url, title), QStringLiteral("legal page"));
    });
    section->addRow(terms);

    // Without a session there is no account to delete, so the row is left out altogether. The
    // authState connection in the constructor keeps this up to date.
    if (appAuthRepository().currentSession()) {
        auto *remove = new SettingsLinkRow(QStringLiteral("account-delete-account"), l10n.settingsDeleteAccount);
        remove->setDestructive();
        remove->setOnPressed([this] { startReportingFailure(deleteAccount(), QStringLiteral("account deletion")); });
        section->addRow(remove);
    }
    return section;
}

// Tries the system's browser first and falls back to a sheet showing the address. The strings are
// taken by value because the coroutine goes on after its caller has returned, when references
// could point at nothing.
QCoro::Task<void> SettingsScreen::openLegalPage(QString url, QString title)
{
    QPointer<SettingsScreen> alive(this);
    auto opening = externalLinkPort().openExternal(url);
    // The wait comes first and the test of alive after it, so it sees whether the screen was
    // destroyed meanwhile. Going on is right only when opening failed and the screen is still
    // there to hold the sheet.
    if (co_await std::move(opening) || !alive)
        co_return;
    // No browser: the page's address, to select or copy and open elsewhere.
    auto showing = AppBottomSheet::show(
        this,
        [url, title] {
            auto *content = new QWidget;
            auto *row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            auto *address = new GlassTextField;
            address->setObjectName(QStringLiteral("legal-link-url"));
            address->setText(url);
            address->setReadOnly(true);
            // Read out as the page it leads to, the address itself as its value.
            address->setAccessibleName(title);
            // An address reads left to right in either language.
            address->setLayoutDirection(Qt::LeftToRight);
            // The stretch of 1 gives the address all the width the copy button leaves.
            row->addWidget(address, 1);
            auto *copy = new AppIconButton(GlassGlyph::copy, appLocalizations().settingsCopyLink);
            copy->setObjectName(QStringLiteral("legal-link-copy"));
            // The toast is anchored to the sheet's content, so the handler needs that widget as
            // well as the address.
            copy->setOnPressed([content, url] {
                QGuiApplication::clipboard()->setText(url);
                GlassToast::show(content, appLocalizations().settingsLinkCopied, {.kind = GlassToastKind::success});
            });
            row->addWidget(copy);
            return content;
        },
        title);
    // Waiting here, with the result ignored, lets an exception from the sheet reach the
    // startReportingFailure call that began this task.
    co_await std::move(showing);
}

// The sheet does the deletion and answers true only once it has succeeded; cancelling gives false
// and leaves the user on this page. The navigation is skipped if the screen was destroyed while
// the sheet was open.
QCoro::Task<void> SettingsScreen::deleteAccount()
{
    QPointer<SettingsScreen> alive(this);
    auto asking = DeleteAccountSheet::show(this);
    if (co_await std::move(asking) && alive)
        goOrReplace(QStringLiteral("/login"));
}

QWidget *SettingsScreen::miscSection()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *section = new SettingsSection(l10n.settingsSectionMisc);

    auto *profile = new SettingsLinkRow(QStringLiteral("misc-active-profile"), l10n.settingsActiveProfile);
    // The id is read when the row is pressed, not when it is built, so it follows a later change
    // of profile.
    profile->setOnPressed([] { goOrReplace(QStringLiteral("/profile/") + activeProfileId().value()); });
    // The name needs a fetch, so the row starts without a value and receives it when the list
    // arrives.
    startReportingFailure(showActiveProfileName(profile), QStringLiteral("active profile name"));
    // The row is the context object, so the connection ends when a rebuild deletes the row. With
    // the screen as context, each rebuild would leave one more handler behind, fetching for a row
    // that no longer exists.
    connect(&activeProfileId(), &ChangeNotifier::changed, profile, [this, profile] {
        startReportingFailure(showActiveProfileName(profile), QStringLiteral("active profile name"));
    });
    section->addRow(profile);

    auto *about = new SettingsLinkRow(QStringLiteral("misc-about"), l10n.settingsAbout);
    const PackageInfo &package = appPackageInfo();
    // Version 1.4.0 with build 27 becomes "1.4.0 (27)", with its digits then localized. Isolating
    // the direction keeps the number and brackets in order inside right-to-left text. Dashes stand
    // in when the version is empty.
    about->setValue(package.version.isEmpty() ? QStringLiteral("— (—)")
                                              : isolateDirection(localizeDigits(
                                                    package.version + QStringLiteral(" (") + package.buildNumber + QLatin1Char(')'), l10n)));
    // The current location is sent along with the route, read at the moment of the press, so the
    // releases page can know where it was opened from.
    about->setOnPressed([] { goOrReplace(locationWithFrom(QStringLiteral("/releases"), appHistory().currentLocation())); });
    section->addRow(about);
    return section;
}

// Looks up the active profile's name in the fetched list and writes it to the row. The id is fixed
// at the start because the active profile can change during the wait.
QCoro::Task<void> SettingsScreen::showActiveProfileName(QPointer<SettingsLinkRow> row)
{
    const QString id = activeProfileId().value();
    // Stays as the result when the fetch fails or when no profile has the id.
    QString name = appLocalizations().settingsUnknownProfile;
    try {
        auto listing = appProfileRepository().list();
        const QList<Profile> profiles = co_await std::move(listing);
        for (const Profile &profile : profiles) {
            if (profile.id == id)
                name = profile.name;
        }
    } catch (const AppException &failure) {
        // A failed fetch only costs the name, so it is logged and the row falls back to the
        // unknown text. Exceptions of other types leave the coroutine and go to
        // startReportingFailure.
        qDebug().noquote() << "profile list for settings failed:" << failure.text();
    }
    // Drops late answers. If the profile changes from "a" to "b" while "a" is being looked up,
    // that call finds "b" active and writes nothing, leaving the row to the call started for "b".
    // The row itself may also be gone after a rebuild.
    if (row && activeProfileId().value() == id)
        row->setValue(name);
}

}
