#pragma once

#include "app/startup/CatalogueModeChoice.h"
#include "app/startup/PlatformLayers.h"
#include "main.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

namespace zel::test {

// A first launch: the home and XDG folders point into an empty temporary folder, so
// there are no settings, no stored session and no cached configuration.
inline void useFreshHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
}

// The program as the host starts it with the sample-catalogue switch, in an active
// window of 1280 × 800.
inline QMainWindow *launchInSampleMode()
{
    registerPlatformLayers();
    auto *window = new QMainWindow;
    window->resize(1280, 800);
    launchApp(*window, {catalogueModeFor({QStringLiteral("zelvanta"), QLatin1String(kSampleCatalogueSwitch)})});
    QApplication::setActiveWindow(window);
    return window;
}

// Types the sample account's e-mail and password into the sign-in form by keys and
// submits it.
inline void typeSampleSignIn(QLineEdit *email, QLineEdit *password)
{
    email->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(email, QStringLiteral("sara@example.com"));
    password->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(password, QStringLiteral("secret"));
    QTest::keyClick(password, Qt::Key_Return);
}

}
