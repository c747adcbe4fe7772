#pragma once

#include "platform/router/Page.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace zel {

// A page whose code is a separately loadable part of the program. The first visit
// loads the part and then builds the screen; until then it shows a loading state, and
// after a failure a retry. After repeated failures it offers a reload instead, since
// the program on disk may have changed under the running one.
class DeferredRoute : public QWidget, public RouteAware {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<void>()>;
    using Builder = std::function<QWidget *(const RouteState &)>;

    DeferredRoute(QString label, Loader loader, Builder builder, RouteState state, QWidget *parent = nullptr);

    // Whether the part of that label has loaded in this process; such a page is built
    // at once when opened again.
    static bool isLoaded(const QString &label);

    int failures() const { return m_failures; }
    QWidget *screen() const { return m_screen; }

    void setRouteState(const RouteState &state) override;

private:
    QCoro::Task<void> load();
    void retry();
    void showState();
    QWidget *buildLoading();
    QWidget *buildFailure();

    QString m_label;
    Loader m_loader;
    Builder m_builder;
    RouteState m_state;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_screen;
    int m_failures = 0;
    bool m_failed = false;
};

}
