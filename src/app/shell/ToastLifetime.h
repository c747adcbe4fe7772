#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zel {

class Router;
class SettingsService;

// A toast speaks about the page it was shown on, in the language of that moment: moving
// to another page takes it away, and so does a language switch (its words are the old
// language's). A toast shown by the very step that moves (a notice saying why the user
// lands where they do) stays with the new page. Opening or closing the player keeps the
// page, so the player's notices stay.
class ToastLifetime : public QObject {
    Q_OBJECT
public:
    ToastLifetime(QWidget *window, Router &router, SettingsService &settings);

private:
    void followMove();
    void dismissCurrent(bool keepFresh);

    QWidget *m_window = nullptr;
    Router &m_router;
    QString m_page;
};

}
