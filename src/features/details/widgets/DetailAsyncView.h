#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace zel {

class DetailControllerBase;

// Shows a detail controller's state, rebuilt on each of its notifications: the skeleton
// while it loads, the error panel ("Something went wrong", retry) when it failed or has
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
    // A title rebuilt while the user is on it (its full load arriving after its
    // download showed) keeps the focus on the control of the same name.
    void keepFocusIn(QWidget *next);

    QPointer<DetailControllerBase> m_controller;
    Builders m_builders;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_current = nullptr;
};

}
