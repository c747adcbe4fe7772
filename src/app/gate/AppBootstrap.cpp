/*
 * Runs the window from its first frame to the application: shows the gate, waits for the
 * controller to become ready, boots the services once and then swaps the gate for the application.
 * Controller changes arrive in onBootstrapChanged(), which launches the boot coroutine a single
 * time. That coroutine waits for both the wiring and the minimum splash time before the
 * application is created. Gate and application then share one stacked layout, so the application
 * can fade in over the gate, which is removed afterwards.
 */
#include "AppBootstrap.h"

#include "base/Clock.h"
#include "BootstrapGate.h"
#include "core/bootstrap/BootstrapController.h"
#include "core/utils/UncaughtErrors.h"
#include "SplashScreen.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <ctime>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(zelStartup, "zel.startup", QtWarningMsg)

// Prints the monotonic time of the widget's first paint once ("zel.startup" debug
// output), for start-up measurements.
class FirstPaintMark final : public QObject {
public:
    // Watches the whole application: an opaque page can cover the widget so completely
    // that only its descendants ever paint.
    FirstPaintMark(QWidget *widget, const char *name) : QObject(widget), m_widget(widget), m_name(name)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *painted = static_cast<QWidget *>(watched);
        if (painted == m_widget || m_widget->isAncestorOf(painted)) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            qCDebug(zelStartup, "%s %lld", m_name, qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
            // One paint is enough: the filter comes off at once, while the deletion waits until
            // this event has been delivered.
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_widget = nullptr;
    const char *m_name = nullptr;
};

}

AppBootstrap::AppBootstrap(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_controller(m_options.createController()),
      m_stack(new QStackedLayout(this))
{
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_gate = new BootstrapGate(*m_controller, m_options.reducedMotion);
    m_stack->addWidget(m_gate);
    if (zelStartup().isDebugEnabled())
        new FirstPaintMark(m_gate->splash(), "first-frame");
    connect(m_controller.get(), &ChangeNotifier::changed, this, &AppBootstrap::onBootstrapChanged);
    m_controller->start();
    // Looks at the state directly, in case the controller is ready without a signal having told
    // so; m_bootStarted keeps a repeated notification from booting twice.
    onBootstrapChanged();
}

AppBootstrap::~AppBootstrap()
{
    // The gate goes first: it listens to the controller.
    delete m_gate;
    m_controller->dispose();
}

void AppBootstrap::onBootstrapChanged()
{
    if (m_bootStarted || !std::holds_alternative<BootstrapReady>(m_controller->state()))
        return;
    m_bootStarted = true;
    startReportingFailure(boot(), QStringLiteral("start-up"));
}

QCoro::Task<void> AppBootstrap::boot()
{
    const QPointer<AppBootstrap> self(this);
    // The minimum time runs alongside the wiring, from the first ready state.
    QCoro::Task<void> floor = delay(AppBootstrapTokens::minimumSplash);
    QCoro::Task<void> wiring = m_options.bootstrap();
    // Both tasks are already running, so the waits overlap: wiring that takes 600 ms ends the
    // splash at about 1700 ms, wiring that takes 2500 ms at about 2500 ms.
    co_await std::move(wiring);
    co_await std::move(floor);
    // The widget may have been destroyed during the waits, and the coroutine would then touch
    // members that are gone.
    if (!self)
        co_return;
    if (m_options.onSplashEnd)
        m_options.onSplashEnd();
    showApplication();
}

void AppBootstrap::showApplication()
{
    m_application = m_options.createApplication();
    if (zelStartup().isDebugEnabled())
        new FirstPaintMark(m_application, "first-content");
    m_stack->addWidget(m_application);
    m_stack->setCurrentWidget(m_application);
    m_application->raise();
    const auto finish = [this] {
        m_stack->removeWidget(m_gate);
        m_gate->hide();
        m_gate->deleteLater();
        // Cleared so that the destructor deletes a null pointer instead of a gate already queued
        // for deletion.
        m_gate = nullptr;
        emit applicationShown();
    };
    if (m_options.reducedMotion) {
        finish();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_application);
    effect->setOpacity(0.0);
    m_application->setGraphicsEffect(effect);
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(int(AppBootstrapTokens::crossFade.count()));
    // The effect is also the connection's context, so the connection ends when
    // setGraphicsEffect(nullptr) deletes it.
    connect(fade, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &v) { effect->setOpacity(v.toReal()); });
    connect(fade, &QVariantAnimation::finished, this, [this, finish] {
        // The effect would keep rendering the whole application through an offscreen pixmap.
        m_application->setGraphicsEffect(nullptr);
        finish();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}
