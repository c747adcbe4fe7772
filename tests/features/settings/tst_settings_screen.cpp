/*
 * Exercises the settings page from key press to preferences file: rows are reached with the arrow
 * keys, choices are made in sheets, and the results are read back from the service and from a
 * reopened file. One signed-in session, set up in initTestCase over a loopback server, is shared
 * by the tests, while each test builds its own SettingsFixture with a temporary directory. A push
 * client has to be registered before the fixture is built, because the page asks it whether push
 * works. Settings, auth repository, API client and push client are all reached through app-wide
 * pointers that are set for use and cleared again afterwards.
 */
#include "core/focus/DpadTraversalPolicy.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/network/ApiClient.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "core/settings/SettingsService.h"
#include "core/storage/JsonFileKeyValueStore.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "FakeClock.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/RemoteAuthRepository.h"
#include "features/settings/screens/SettingsScreen.h"
#include "features/settings/widgets/DeleteAccountSheet.h"
#include "features/settings/widgets/NotificationsSection.h"
#include "features/settings/widgets/SettingsRows.h"
#include "l10n/AppLocalizations.h"
#include "LoopbackServer.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/push/PushMessagingGateway.h"
#include "RecordingLinkPort.h"
#include "RecordingPushGateway.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "TaskProbe.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include "platform/glass/controls/GlassListTile.h"

#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Written straight into the secure store under the session key, from where restore() signs the
// user in. It is used once at the start and again after the test that deletes the account.
QByteArray sessionJson()
{
    return QJsonDocument(QJsonObject{{"access_token", "a-1"}, {"refresh_token", "r-1"}, {"user_id", "u-7"},
                                     {"display_name", "Sara"}, {"email", "sara@example.com"}})
        .toJson(QJsonDocument::Compact);
}

// What a row's setting holds, in a comparable form.
QString settingValue(const QString &row, const SettingsService &s)
{
    // Enums become their names, numbers decimal text and switches "on" or "off", so one string
    // column in the test table can hold any of them. A row not listed here gives an empty string,
    // which matches no stored value in the table, so a new table row needs its line here too.
    if (row == "appearance-theme") return enumName(s.themeMode());
    if (row == "appearance-language") return s.languageCode();
    if (row == "playback-streaming-quality") return enumName(s.streamingQuality());
    if (row == "playback-play-method") return enumName(s.playMethod());
    if (row == "downloads-download-method") return enumName(s.downloadMethod());
    if (row == "downloads-quality") return enumName(s.downloadQuality());
    if (row == "downloads-storage-cap") return QString::number(s.storageCapBytes());
    if (row == "downloads-auto-delete-watched") return QString::number(s.autoDeleteWatchedDays());
    if (row == "downloads-offline-grace-days") return QString::number(s.offlineGraceDays());
    if (row == "downloads-prefetch-count") return QString::number(s.prefetchCount());
    if (row == "accessibility-subtitle-size") return enumName(s.subtitleFontSize());
    if (row == "playback-autoplay-next-episode") return s.autoplayNext() ? "on" : "off";
    if (row == "playback-auto-skip-intro") return s.autoSkipIntro() ? "on" : "off";
    if (row == "downloads-wifi-only") return s.wifiOnlyDownloads() ? "on" : "off";
    if (row == "privacy-content-warnings") return s.showContentWarnings() ? "on" : "off";
    return {};
}

// A signed-in session of the service on loopback, the settings over a real preferences
// file, and a window holding the page.
struct SettingsFixture {
    FakeClock clock;
    QTemporaryDir dir;
    // The directory is declared before the store and the store before the service, so on
    // destruction the service goes first, then the store, then the folder with the file.
    std::unique_ptr<JsonFileKeyValueStore> file;
    std::unique_ptr<SettingsService> settings;
    QWidget window;
    SettingsScreen *screen = nullptr;

    // The settings are opened and the language stored before openPage(), so the page is built in
    // the right language from the start. The window has to be exposed before keys are sent to it
    // or pictures are taken.
    explicit SettingsFixture(const QString &language = QStringLiteral("en"))
    {
        QApplication::setLayoutDirection(language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        reopenSettings();
        runTask(settings->setLanguage(language));
        window.resize(720, 900);
        DpadTraversalPolicy::install(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        openPage();
    }
    // The page goes first, while the settings service it shows is still published. The app-wide
    // pointer is cleared after that, before the members it refers to are destroyed.
    ~SettingsFixture()
    {
        delete screen;
        setAppSettings(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // A fresh settings service over the same file, as after a restart.
    void reopenSettings()
    {
        // The new store reads from disk, so the old one is flushed first; a change it had not yet
        // written would otherwise be missing after the reopen. On the first call there is no store
        // and nothing to flush.
        if (file)
            QVERIFY(file->flush());
        file = std::make_unique<JsonFileKeyValueStore>(dir.filePath("preferences.json"));
        auto next = std::make_unique<SettingsService>([] { return QStringLiteral("en"); });
        runTask(next->hydrate(*file));
        // The new service is published before the move assignment destroys the old one, so the
        // app-wide pointer does not refer to a dead object in between.
        setAppSettings(next.get());
        settings = std::move(next);
    }
    void openPage()
    {
        // On the first call the pointer is null and the delete does nothing. Later calls replace
        // the page, so its rows are built from the service that is current by then.
        delete screen;
        screen = new SettingsScreen(std::nullopt, &window);
        screen->resize(window.size());
        screen->show();
        QCoreApplication::processEvents();
    }
    // Rebuilt lists go with the next deferred deletion; look only at the live one.
    template<typename T = SettingsRow>
    T *row(const QString &id) const
    {
        // An old row waiting for deletion has the same object name as its replacement, and
        // findChild could return it. For the same reason, look a row up again after each change
        // instead of keeping the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen->findChild<T *>(id);
    }
    GlassOverlayEntry *sheet() const
    {
        // Null means either that the window has no overlay host yet or that the host has nothing
        // open, so !sheet() reads as "closed" in both cases.
        GlassOverlayHost *host = GlassOverlayHost::existing(&window);
        return host ? host->top() : nullptr;
    }
    // Reaches the row with the arrow keys from the top of the list, then selects it.
    void selectWithKeys(const QString &id)
    {
        SettingsRow *target = row(id);
        QVERIFY(target);
        // Starts from the first row of the list. For "appearance-theme" itself the loop takes no
        // step and Return goes straight to that row.
        row("appearance-theme")->setFocus(Qt::OtherFocusReason);
        // The limit of 40 steps turns a row that the arrow keys cannot reach into a failed
        // comparison below instead of an endless loop.
        for (int step = 0; step < 40 && QApplication::focusWidget() != target; ++step) {
            QWidget *focused = QApplication::focusWidget();
            screen->list()->ensureWidgetVisible(focused);
            QTest::keyClick(focused, Qt::Key_Down);
        }
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
    }
    void chooseInSheet(int index)
    {
        // The sheet may open and close some event rounds after the key or click, so both ends are
        // waited for. The index counts the tiles from zero, in the order findChildren returns
        // them.
        QTRY_VERIFY(sheet());
        const QList<PickerCheckTile *> tiles = sheet()->findChildren<PickerCheckTile *>();
        QVERIFY(index < tiles.size());
        tiles.at(index)->click();
        QTRY_VERIFY(!sheet());
    }
};

}

class SettingsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The auth controller binds to the repository of its first use: the service's.
        setAppApiClient(&client);
        // The session must be in the secure store before restore() runs, and the repository is
        // published only after that, so the first page already finds a signed-in user.
        runTask(stores.secure.write(TokenStore::kSessionKey, QString::fromUtf8(sessionJson())));
        auth = std::make_unique<RemoteAuthRepository>(client, DeviceIdentity(stores.preferences), TokenStore(stores.secure));
        runTask(auth->restore());
        setAppAuthRepository(auth.get());
    }
    // Both pointers refer to members of this class, so they are cleared before the test object and
    // its members are destroyed.
    void cleanupTestCase()
    {
        setAppAuthRepository(nullptr);
        setAppApiClient(nullptr);
    }

    void rowsReachTheSettingsAndStick_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("choice"); // the option to pick; -1 flips a switch
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("theme") << "appearance-theme" << 0 << "light" << "Light";
        QTest::newRow("streaming quality") << "playback-streaming-quality" << 2 << "fhd" << "FHD - 1080p";
        // Switch rows have no subtitle to compare, so their shown text is empty. The stored value
        // is the opposite of the default: autoplay starts on and ends off, while skip intro starts
        // off and ends on.
        QTest::newRow("autoplay") << "playback-autoplay-next-episode" << -1 << "off" << "";
        QTest::newRow("skip intro") << "playback-auto-skip-intro" << -1 << "on" << "";
        QTest::newRow("play method") << "playback-play-method" << 1 << "vlc" << "VLC";
        QTest::newRow("download method") << "downloads-download-method" << 1 << "browser" << "Browser";
        QTest::newRow("download quality") << "downloads-quality" << 0 << "sd" << "SD - 480p";
        QTest::newRow("wi-fi only") << "downloads-wifi-only" << -1 << "off" << "";
        // 5 × 1024³ is 5368709120, so the "GB" in the label counts units of 1024³ bytes.
        QTest::newRow("storage limit") << "downloads-storage-cap" << 2 << "5368709120" << "5.0 GB";
        QTest::newRow("auto-delete") << "downloads-auto-delete-watched" << 2 << "3" << "3 days";
        // The choice is a position and not the value: position 0 stores 1 here, position 1 stores
        // 1 for prefetch, and position 2 stores 3 for auto-delete. Reordering the options in a
        // sheet therefore changes what these rows expect.
        QTest::newRow("grace") << "downloads-offline-grace-days" << 0 << "1" << "1 day";
        QTest::newRow("prefetch") << "downloads-prefetch-count" << 1 << "1" << "1 episode";
        QTest::newRow("subtitle size") << "accessibility-subtitle-size" << 2 << "large" << "Large";
        QTest::newRow("content warnings") << "privacy-content-warnings" << -1 << "off" << "";
    }
    void rowsReachTheSettingsAndStick()
    {
        QFETCH(QString, row);
        QFETCH(int, choice);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        SettingsFixture f;
        f.selectWithKeys(row);
        // A switch flips on the Return key itself and opens no sheet, so there is nothing to
        // choose for -1.
        if (choice >= 0)
            f.chooseInSheet(choice);
        // The chosen option arrives once the sheet's answer is delivered.
        QTRY_COMPARE(settingValue(row, *f.settings), stored);
        if (!shown.isEmpty())
            QCOMPARE(f.row(row)->subtitle(), shown);

        // A restart over the same preferences file shows the same on a new page.
        f.reopenSettings();
        // The page is rebuilt after the service, so the checks below read what came back from the
        // file and not what the earlier rows still displayed.
        f.openPage();
        QCOMPARE(settingValue(row, *f.settings), stored);
        // Only the toggle type has isOn(), so the row is looked up as SettingsToggleRow here; the
        // other rows are checked by their subtitle.
        if (choice < 0)
            QCOMPARE(f.row<SettingsToggleRow>(row)->isOn(), stored == "on");
        else
            QCOMPARE(f.row(row)->subtitle(), shown);
    }

    void labelsEdgeValues_data()
    {
        QTest::addColumn<int>("autoDelete");
        QTest::addColumn<QString>("autoDeleteText");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("capText");
        // The two settings mark their special case differently: -1 days turns auto-delete off,
        // while a cap of 0 bytes means no limit.
        QTest::newRow("off, unlimited") << -1 << "Off" << qint64(0) << "Unlimited";
        // 107374182400 is 100 × 1024³, which the label shows with one decimal as "100.0 GB".
        QTest::newRow("a month, 100 GiB") << 30 << "30 days" << qint64(107374182400LL) << "100.0 GB";
    }
    void labelsEdgeValues()
    {
        QFETCH(int, autoDelete);
        QFETCH(QString, autoDeleteText);
        QFETCH(qint64, cap);
        QFETCH(QString, capText);
        SettingsFixture f;
        // The values are set on the service directly, without a sheet, so this also checks that an
        // open page follows changes made elsewhere.
        f.settings->setDownloadAutoDeleteWatchedDays(autoDelete);
        f.settings->setStorageCapBytes(cap);
        QCOMPARE(f.row("downloads-auto-delete-watched")->subtitle(), autoDeleteText);
        QCOMPARE(f.row("downloads-storage-cap")->subtitle(), capText);
    }

    void languageSwitchRebuildsRightToLeft()
    {
        SettingsFixture f;
        f.selectWithKeys("appearance-language");
        // Position 1 in the language sheet is Persian, as the stored code "fa" confirms on the
        // next line.
        f.chooseInSheet(1);
        QTRY_COMPARE(f.settings->languageCode(), QStringLiteral("fa"));
        QTRY_COMPARE(f.row("appearance-theme")->title(), QStringLiteral("پوسته"));
        QCOMPARE(f.row("appearance-language")->subtitle(), QStringLiteral("فارسی"));
        // The page's heading and window title follow, both ways.
        const auto heading = [&f] { return f.screen->findChild<GlassPageHeader *>()->titleLabel()->text(); };
        // Both lookups search the page anew on each call, so they also work if the language switch
        // has replaced the widgets.
        const auto windowTitle = [&f] { return f.screen->findChild<PageTitle *>()->appliedTitle(); };
        QCOMPARE(heading(), QString(appLocalizations().settingsTitle));
        QCOMPARE(windowTitle(), brandedTitle(appLocalizations().settingsTitle));
        // The heading is compared above with the active localization, which would also match if
        // that had stayed English. This line rules that out.
        QVERIFY(heading() != QStringLiteral("Settings"));
        // Switching back goes through the service and not through the row, so the heading and the
        // window title must react to the setting itself.
        runTask(f.settings->setLanguage(QStringLiteral("en")));
        QTRY_COMPARE(heading(), QStringLiteral("Settings"));
        QCOMPARE(windowTitle(), brandedTitle(QStringLiteral("Settings")));
    }

    void aStoredMethodThisPlatformLacksStays()
    {
        SettingsFixture f;
        // Both methods are stored through the service, since the point is a value that was not
        // picked in this page's own sheets. The rows still have to name it.
        f.settings->setPlayMethod(PlayMethod::mxPlayer);
        f.settings->setDownloadMethod(DownloadMethod::adm);
        QCOMPARE(f.row("playback-play-method")->subtitle(), QStringLiteral("MX Player"));
        f.selectWithKeys("playback-play-method");
        QTRY_VERIFY(f.sheet());
        QCOMPARE(f.sheet()->findChildren<PickerCheckTile *>().size(), 3);
        // The sheet is closed without choosing. The stored method must survive that, so a picker
        // that fell back to one of its own options on opening or closing would fail here.
        QVERIFY(GlassOverlayHost::dismissTopIn(&f.window));
        QTRY_VERIFY(!f.sheet());
        QCOMPARE(f.settings->playMethod(), PlayMethod::mxPlayer);
        QCOMPARE(f.row("downloads-download-method")->subtitle(), QStringLiteral("ADM (Advanced Download Manager)"));
    }

    void anUnavailableRowShowsWhyAndTakesNothing()
    {
        SettingsFixture f;
        int flips = 0;
        // The row stands alone, without a page, and its callback only counts, so the test sees
        // exactly when a flip is reported.
        SettingsToggleRow row(QStringLiteral("privacy-share-analytics"), QStringLiteral("Share Analytics"),
                              [&flips](bool) { ++flips; });
        row.setValue(QStringLiteral("Helps us improve ZELVANTA."));
        row.setOn(true);
        auto *drawn = row.findChild<GlassSwitch *>();
        QVERIFY(drawn->isChecked());
        // Nothing the setting stands for happens here: the switch shows it off.
        row.setUnavailableReason(QStringLiteral("Not available on this platform"));
        // The row was set on before, but while a reason is present the drawn switch is off. The on
        // state and the old subtitle are kept underneath and return once the reason is removed.
        QVERIFY(!drawn->isChecked());
        QVERIFY(!row.isEnabled());
        QCOMPARE(row.focusPolicy(), Qt::NoFocus);
        QCOMPARE(row.subtitle(), QStringLiteral("Not available on this platform"));
        // A disabled button ignores click(), so the counter stays at 0.
        row.click();
        QCOMPARE(flips, 0);
        row.setUnavailableReason(std::nullopt);
        QVERIFY(drawn->isChecked());
        QCOMPARE(row.subtitle(), QStringLiteral("Helps us improve ZELVANTA."));
        row.click();
        // One flip in total: setOn() and both changes of availability leave the callback alone,
        // and only the click on the enabled row reaches it.
        QCOMPARE(flips, 1);
    }

    void pushWithoutADeliveringLayerIsUnavailableAndSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("clientRuns");
        // Two languages with two cases each make four rows. The language matters because the
        // reason differs in length and direction, and it has to fit the row in both.
        for (const QString language : {"en", "fa"}) {
            QTest::newRow(qPrintable(language + " unsupported layer")) << language << true;
            // Without a service (the sample catalogue) no push client runs at all.
            QTest::newRow(qPrintable(language + " no client")) << language << false;
        }
    }
    void pushWithoutADeliveringLayerIsUnavailableAndSaysWhy()
    {
        QFETCH(QString, language);
        QFETCH(bool, clientRuns);
        demoNotificationPrefs().ensureHydrated();
        // The preference is turned on first, so that the row showing off below comes from the lack
        // of delivery and not from a stored "off".
        demoNotificationPrefs().setEnabled(true);
        LoopbackServer server;
        ApiClient pushApi(server.baseUrl().toString());
        UnsupportedPushMessagingGateway gateway;
        PushNotificationClient pushClient(gateway, PushTokenRepository([&pushApi]() -> ApiClient & { return pushApi; }),
                                          demoNotificationPrefs(), {});
        setPushNotificationClient(clientRuns ? &pushClient : nullptr);
        {
            // The inner scope destroys the page before the push client is unregistered and before
            // the local client and gateway go away.
            SettingsFixture f(language);
            auto *section = f.screen->findChild<NotificationsSection *>();
            SettingsToggleRow *row = section->row();
            QTRY_VERIFY(!row->isEnabled());
            QCOMPARE(row->focusPolicy(), Qt::NoFocus);
            const QString reason = appLocalizations().settingsUnavailablePushReason;
            QCOMPARE(row->subtitle(), reason);
            QVERIFY(!row->isOn());
            // The reason reads whole: its last character shows, which a cut line hides.
            const auto drawnWith = [row](const QString &text) {
                // Both pictures are drawn through this one helper, so they differ only in the text
                // given to it.
                row->setUnavailableReason(text);
                QCoreApplication::processEvents();
                return row->grab().toImage();
            };
            const QImage whole = drawnWith(reason);
            // The last character is swapped for "!" and the row drawn again. If the line were cut
            // short, that character would not be visible and the two pictures would be equal.
            QVERIFY(whole != drawnWith(reason.chopped(1) + u'!'));
        }
        setPushNotificationClient(nullptr);
    }

    void pushOffFailingOnTheServerTurnsBackOn()
    {
        LoopbackServer server;
        ApiClient pushApi(server.baseUrl().toString());
        // The server answers 503 by default, so switching push off cannot be completed there.
        server.setDefault(ScriptedResponse::withStatus(503));
        RecordingPushGateway gateway;
        PushNotificationClient pushClient(gateway, PushTokenRepository([&pushApi]() -> ApiClient & { return pushApi; }),
                                          demoNotificationPrefs(), {});
        setPushNotificationClient(&pushClient);
        demoNotificationPrefs().ensureHydrated();
        demoNotificationPrefs().setEnabled(true);
        // The page asks the running push client whether push works here.
        SettingsFixture f;

        auto *section = f.screen->findChild<NotificationsSection *>();
        // The section's task is run directly instead of clicking the row, so the checks below
        // start only after the server's refusal has been handled.
        runTask(section->setPushEnabled(false));
        // After the failure the preference and the row must agree again on "on", and a toast tells
        // the user that the change did not happen.
        QVERIFY(demoNotificationPrefs().enabled());
        QVERIFY(section->row()->isOn());
        QVERIFY(GlassToast::current(section));
        // The client is a local object, so its app-wide pointer is cleared before the function
        // ends.
        setPushNotificationClient(nullptr);
    }

    // A switch's icon says what it is about; a chevron would promise a page behind it.
    void noSwitchLeadsWithAChevron()
    {
        SettingsFixture f;
        const QList<SettingsToggleRow *> rows = f.screen->findChildren<SettingsToggleRow *>();
        // Without a minimum count the loop below would pass on a page where no switch was found.
        QVERIFY(rows.size() >= 5);
        for (SettingsToggleRow *row : rows) {
            // The comparison tile takes the row's title, parent and size and differs on purpose
            // only in its leading glyph, so a row that also led with a chevron would give the same
            // picture.
            GlassListTile chevron(row->title(), row->parentWidget());
            chevron.setLeadingGlyph(GlassGlyph::chevronForward);
            chevron.resize(row->size());
            // Covers the left padding, the glyph and 4 pixels more over the full row height. The
            // fixture runs in English here, so the leading side begins at x = 0.
            const QRect icon(0, 0, GlassListTileTokens::paddingHorizontal + int(GlassListTileTokens::glyphSize) + 4, row->height());
            QVERIFY2(row->grab(icon).toImage() != chevron.grab(icon).toImage(), qPrintable(row->objectName()));
        }
    }

    void legalLinksFallBackToCopying()
    {
        SettingsFixture f;
        RecordingLinkPort browser;
        // The port refuses to open the link, which is what brings up the sheet. The attempt is
        // still recorded, and the address checks below compare with it instead of a fixed URL.
        browser.answer = false;
        f.selectWithKeys("account-privacy-policy");
        QTRY_VERIFY(f.sheet());
        QCOMPARE(browser.opened.size(), 1);
        // The sheet says which page it is about and holds its address as text to select.
        const QList<GlassLabel *> labels = f.sheet()->findChildren<GlassLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const GlassLabel *label) { return label->text() == QStringLiteral("Privacy Policy"); }));
        auto *address = f.sheet()->findChild<QLineEdit *>("legal-link-url");
        QVERIFY(address && address->isReadOnly());
        QCOMPARE(address->text(), browser.opened.first());
        address->selectAll();
        QCOMPARE(address->selectedText(), browser.opened.first());
        auto *copy = f.sheet()->findChild<QAbstractButton *>("legal-link-copy");
        QVERIFY(copy);
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), browser.opened.first());
        QVERIFY(browser.opened.first().startsWith("https://"));
    }

    void deletingTheAccountAsksForThePassword()
    {
        SettingsFixture f;
        // The answers are used in the order queued: the first real request fails with 500 and the
        // second succeeds with 204.
        server.enqueue("/account", ScriptedResponse::withStatus(500));
        server.enqueue("/account", ScriptedResponse::withStatus(204));
        f.selectWithKeys("account-delete-account");
        QTRY_VERIFY(f.sheet() && f.sheet()->findChild<DeleteAccountSheet *>());
        auto *sheet = f.sheet()->findChild<DeleteAccountSheet *>();

        // An empty password is turned down in the sheet itself. No request goes out, so both
        // queued answers are still there for the next two attempts.
        runTask(sheet->submit());
        QCOMPARE(sheet->errorText(), QStringLiteral("Enter your password."));
        QCOMPARE(server.count("/account"), 0);

        sheet->findChild<QLineEdit *>("delete-account-password")->setText("secret");
        runTask(sheet->submit());
        // After the 500 the sheet stays open with an error, is no longer busy, and the user
        // remains signed in.
        QVERIFY(!sheet->busy());
        QVERIFY(!sheet->errorText().isEmpty());
        QVERIFY(auth->currentSession());

        // Busy was cleared, so the user can try again.
        TaskProbe<void> again(sheet->submit());
        QTRY_VERIFY(!f.sheet());
        // Two requests in all, the 500 and the 204; the attempt without a password does not count.
        QCOMPARE(server.count("/account"), 2);
        QVERIFY(!auth->currentSession());
        // The session is shared by the whole class and has just been removed, so it is written and
        // restored again for the tests that follow.
        runTask(stores.secure.write(TokenStore::kSessionKey, QString::fromUtf8(sessionJson())));
        runTask(auth->restore());
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        SettingsFixture f(language);
        QCOMPARE(f.screen->layoutDirection(), language == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("settings-%1.png").arg(language)));
        // Once the values are in, no row is squeezed below the height it asks for.
        for (const GlassListTile *row : f.screen->findChildren<GlassListTile *>())
            QVERIFY2(row->height() >= row->sizeHint().height(), qPrintable(row->objectName()));
        // The list is longer than the window, so it is scrolled to its end for a second picture
        // that shows the last rows.
        f.screen->list()->verticalScrollBar()->setValue(f.screen->list()->verticalScrollBar()->maximum());
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("settings-%1-end.png").arg(language)));
    }

private:
    // These live for the whole test run and not for one test. The client takes its address from
    // the server, so the server has to be declared before it, and auth comes last so that it is
    // destroyed before the client and the stores it was built from.
    ScopedStores stores;
    LoopbackServer server;
    ApiClient client{server.baseUrl().toString()};
    std::unique_ptr<RemoteAuthRepository> auth;
};

QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
