// The application as the host program runs it, resolving its signed configuration from
// the test's loopback service and sending every API request there, with libmpv's null
// audio output (which keeps real time) in place of a sound card, links for the browser
// recorded instead of opened, and a local socket through which the test presses keys
// and reads what is shown.
//   zel_app_under_test <config host:port> <Base64 of the k1 key> <API base> <control socket> [--sample-catalogue]
// With the sample-catalogue switch it starts in sample mode, as the host does with it.
// Started again with one argument while it runs, it is the second start the desktop makes
// to open a link: it hands the link over and ends.
#include "core/bootstrap/BootstrapSettings.h"
#include "core/network/ApiConfig.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/sync/WaitSchedule.h"
#include "FillThreads.h"
#include "HostProgram.h"
#include "main.h"
#include "RecordingLinkPort.h"
#include "RemoteControl.h"
#include "WholeApp.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    zel::test::drawFillsOnOneThread();
    if (argc == 2)
        return runHostProgram(argc, argv, [](QMainWindow &) { return 4; });
    if (argc != 5 && argc != 6)
        return 2;
    const bool sampleMode = argc == 6 && QString::fromLocal8Bit(argv[5]) == QLatin1String(zel::kSampleCatalogueSwitch);
    const QString configHost = QString::fromLocal8Bit(argv[1]);
    const QString key = QString::fromLocal8Bit(argv[2]);
    const QString apiBase = QString::fromLocal8Bit(argv[3]);
    const QString controlName = QString::fromLocal8Bit(argv[4]);
    return runHostProgram(argc, argv, [&](QMainWindow &window) {
        zel::BootstrapSettings settings;
        settings.scheme = QStringLiteral("http");
        settings.hosts << configHost;
        settings.verificationKeys.insert(QStringLiteral("k1"), key);
        settings.shippedConfigPath = zel::BootstrapSettings::production().shippedConfigPath;
        zel::ApiConfig::redirectForTesting(apiBase);
        zel::playbackDefaults().engineOptions = {{"ao", "null"}, {"ao-null-untimed", "no"}};
        zel::setWaitSchedule(zel::WaitSchedule::fromJson(
            QJsonDocument::fromJson(qgetenv(zel::test::kWaitScheduleVariable)).object()));
        zel::test::RecordingLinkPort links;
        // A desktop without a browser, where every link handed over is refused.
        links.answer = !qEnvironmentVariableIsSet("ZEL_TEST_NO_BROWSER");
        const zel::test::RemoteControl control(controlName, window, links);
        if (!control.isListening())
            return 3;
        return sampleMode ? zel::appMain(window) : zel::appMain(window, settings);
    });
}
