#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zel {

// Whether a library write must wait for a sign-in: the service keeps that part of the
// library (its remote service is set) and nobody is signed in.
bool libraryWriteNeedsSignIn(bool remoteServiceSet);

// Asks a signed-out user to sign in, saying why. Choosing to sign in remembers the
// current location, so that the app comes back here afterwards, and opens "/auth".
// Completes when the dialog has closed (and the navigation, if any, was started).
QCoro::Task<void> promptLibrarySignIn(QWidget *context, QString reason);

}
