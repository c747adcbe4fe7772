// The application as the host program starts it, but resolving its signed configuration
// from a loopback host started in this process with a key made for this run: the
// start-up benchmark measures from it the time to the shell's first content, which a
// configuration host that answers makes reachable.
#include "app/startup/PlatformLayers.h"
#include "app/ZelApplication.h"
#include "core/bootstrap/BootstrapSettings.h"
#include "Ed25519TestKey.h"
#include "LoopbackServer.h"
#include "main.h"
#include "SignedConfigFixture.h"

#include <BrandConfig.h>
#include <QMainWindow>
#include <clocale>

int main(int argc, char *argv[])
{
    zel::ZelApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Zelvanta"));
    QApplication::setApplicationName(QStringLiteral("zelvanta"));
    QApplication::setApplicationVersion(QString::fromUtf8(zel::brand::kVersion));
    zel::registerPlatformLayers();

    // A configuration every version of the app accepts, without an update offer.
    const zel::test::Ed25519TestKey key;
    QJsonObject document = zel::test::withMember(zel::test::validConfigDocument(),
                                                 QStringLiteral("app.minimum_supported_version"), QStringLiteral("0.0.1"));
    document = zel::test::withMember(document, QStringLiteral("update.latest_version"), QStringLiteral("0.0.1"));
    zel::test::LoopbackServer host;
    host.setDefault(zel::test::ScriptedResponse::json(zel::test::signedEnvelope(key, document).toUtf8()));
    if (!key.isValid() || host.port() == 0)
        return 2;

    zel::BootstrapSettings settings;
    settings.scheme = QStringLiteral("http");
    settings.hosts << QStringLiteral("127.0.0.1:%1").arg(host.port());
    settings.verificationKeys.insert(QStringLiteral("k1"), key.publicKeyBase64());
    settings.shippedConfigPath = zel::BootstrapSettings::production().shippedConfigPath;

    QMainWindow window;
    window.resize(1280, 800);
    return zel::appMain(window, settings);
}
