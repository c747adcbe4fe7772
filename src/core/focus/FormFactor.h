#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QWidget;

namespace zel {

// Asks the platform whether the device is a television. The mobile platforms answer on
// the method channel "app.zel.mobi/form_factor"; this desktop platform is never one,
// so the answer is false and no channel is called.
class TvPlatformDetector {
public:
    virtual ~TvPlatformDetector() = default;
    virtual QCoro::Task<bool> isTelevision();
};

// Whether the subtree runs on a television; false without a provider.
struct FormFactorScope {
    static bool isTv(const QWidget *context);
    static void provide(QWidget *provider, bool isTv);
};

// Provides the form factor over a subtree: false at first, then the detector's answer
// when it differs and the host still exists.
class FormFactorHost : public QObject {
    Q_OBJECT
public:
    static FormFactorHost *attach(QWidget *host, std::unique_ptr<TvPlatformDetector> detector = nullptr);

private:
    FormFactorHost(QWidget *host, std::unique_ptr<TvPlatformDetector> detector);
    QCoro::Task<void> detect();

    QPointer<QWidget> m_host;
    std::unique_ptr<TvPlatformDetector> m_detector;
};

// Whether D-pad focus may be placed on its own: on a television, or while the user is
// driving with keys.
bool dpadPlacementAllowed(const QWidget *context);

}
