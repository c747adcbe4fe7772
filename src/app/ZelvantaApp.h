#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace zel {

class RouterView;
class SystemBackFallbackObserver;
class SystemBackInput;
struct StartupSlots;

// The application once start-up has finished: the routed pages on the glass scaffold
// with the theme, language, direction and title of the settings, arrow-key focus
// across the pages, and the lifecycle hooks (becoming active again revalidates the
// active profile's maturity).
class ZelvantaApp : public QWidget {
    Q_OBJECT
public:
    explicit ZelvantaApp(StartupSlots &hooks, QWidget *parent = nullptr);
    ~ZelvantaApp() override;

    RouterView *routerView() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyTitle();
    // Says once, when the window first shows, that a damaged settings file was restored
    // from its last good copy or reset, and how many downloads were found again.
    void announceRepairs(QWidget *window);

    StartupSlots &m_slots;
    RouterView *m_view = nullptr;
    QPointer<SystemBackInput> m_backInput;
    std::unique_ptr<SystemBackFallbackObserver> m_backFallback;
    bool m_attached = false;
};

// What quitting does, in order: the playback state is saved, then the preferences
// store is written synchronously (its end-of-turn write would never run).
void appDetach(StartupSlots &hooks);

}
