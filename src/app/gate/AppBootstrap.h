#pragma once

#include "core/widgets/ReducedMotion.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QStackedLayout;

namespace zel {

class BootstrapController;
class BootstrapGate;

struct AppBootstrapTokens {
    // The gate stays at least this long after the configuration first became ready.
    static constexpr std::chrono::milliseconds minimumSplash{1700};
    static constexpr std::chrono::milliseconds crossFade{350};
};

// The window's content from the first frame: the start-up gate over the bootstrap
// controller until the configuration is ready, the services are wired and the
// minimum splash time has passed, then the application, faded in.
class AppBootstrap : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<std::unique_ptr<BootstrapController>()> createController;
        std::function<QCoro::Task<void>()> bootstrap;   // the wiring; never fails
        std::function<QWidget *()> createApplication;
        std::function<void()> onSplashEnd;               // the readiness tracker's splash mark
        bool reducedMotion = false;
    };

    explicit AppBootstrap(Options options, QWidget *parent = nullptr);
    ~AppBootstrap() override;

    BootstrapController &controller() const { return *m_controller; }
    BootstrapGate *gate() const { return m_gate; }
    // The application, once it replaced the gate.
    QWidget *application() const { return m_application; }
    bool bootStarted() const { return m_bootStarted; }

signals:
    void applicationShown();

private:
    void onBootstrapChanged();
    QCoro::Task<void> boot();
    void showApplication();

    Options m_options;
    std::unique_ptr<BootstrapController> m_controller;
    QStackedLayout *m_stack = nullptr;
    BootstrapGate *m_gate = nullptr;
    QPointer<QWidget> m_application;
    bool m_bootStarted = false;
};

}
