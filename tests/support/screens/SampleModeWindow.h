#pragma once

#include "app/gate/AppBootstrap.h"
#include "app/startup/CatalogueModeChoice.h"
#include "app/startup/PlatformLayers.h"
#include "core/playback/PlaybackController.h"
#include "main.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

namespace zel::test {

// The program in sample mode on a first launch (no settings, session or cache: its own
// home folder), started by the call the host program makes, onboarding skipped.
class SampleModeWindow {
public:
    SampleModeWindow()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        registerPlatformLayers();
        m_window.resize(1280, 800);
        launchApp(m_window, {CatalogueMode::sample});
        QApplication::setActiveWindow(&m_window);
    }

    // Whatever the pages started playing ends with the program.
    ~SampleModeWindow() { demoPlayback().stop(); }

    QMainWindow *window() { return &m_window; }

    // Waits for the window and the gate to hand over, then passes onboarding by its Skip
    // button.
    bool reachHome()
    {
        if (!QTest::qWaitForWindowExposed(&m_window))
            return false;
        auto *bootstrap = qobject_cast<AppBootstrap *>(m_window.centralWidget());
        if (!bootstrap || !QTest::qWaitFor([bootstrap] { return bootstrap->application() && !bootstrap->gate(); }, 15000))
            return false;
        if (!QTest::qWaitFor([this] { return shown(QStringLiteral("onboarding-skip")); }))
            return false;
        QWidget *skip = shown(QStringLiteral("onboarding-skip"));
        skip->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(skip, Qt::Key_Return);
        return QTest::qWaitFor([this] { return shown(QStringLiteral("home-content")); });
    }

    // A widget the window shows, by type and object name: pages earlier in the history
    // stay alive but hidden, with widgets of the same names.
    template<typename T = QWidget>
    T *shown(const QString &name = QString())
    {
        for (T *widget : m_window.findChildren<T *>(name))
            if (widget->isVisibleTo(&m_window))
                return widget;
        return nullptr;
    }

private:
    QTemporaryDir m_home;
    QMainWindow m_window;
};

}
