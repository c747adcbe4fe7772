#pragma once

#include <QApplication>

namespace zel {

// The application object of the program. An exception escaping an event handler goes
// to the uncaught-error sink (the crash reporter once it exists) instead of ending
// the process; the event counts as not handled.
class ZelApplication : public QApplication {
    Q_OBJECT
public:
    ZelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

}
