#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace zel {

class DetailControllerBase;

// Shows a detail controller's state, rebuilt on each of its notifications: the skeleton
// while it loads (with a note that it is still trying, and a Retry, once the load has
// taken longer than its first request may), the error panel ("Something went wrong", retry) when it failed or has
// nothing to show, the page's content otherwise. The scroll position survives rebuilds.
class DetailAsyncView : public QWidget {
    Q_OBJECT
public:
    struct Builders {
        std::function<QWidget *()> skeleton;
        std::function<bool()> hasData;
        std::function<QWidget *()> content;
    };

    DetailAsyncView(DetailControllerBase *controller, Builders builders, QWidget *parent = nullptr);

    QWidget *current() const { return m_current; }
    void rebuild();

private:
    QWidget *errorPanel();
    // The skeleton with the still-trying note under it.
    QWidget *loadingView();
    void retry();
    // A title rebuilt while the user is on it (its full load arriving after its
    // download showed) keeps the focus on the control of the same name.
    void keepFocusIn(QWidget *next);

    QPointer<DetailControllerBase> m_controller;
    Builders m_builders;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_current = nullptr;
    // When the load being shown has waited as long as its first request may; rebuilds
    // during the same load keep it.
    std::optional<QDeadlineTimer> m_stillTryingAt;
};

}
