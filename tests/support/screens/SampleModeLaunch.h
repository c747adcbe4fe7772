#pragma once

#include "app/startup/CatalogueModeChoice.h"
#include "app/startup/PlatformLayers.h"
#include "main.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace zel::test {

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
