#pragma once

#include <QCoroTask>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

class ProfileIdList;
enum class LibraryList;

// One like, follow or My List change of a detail page.
struct LibraryToggle {
    ProfileIdList *list = nullptr;
    QString profileId;
    QString id;
    bool next = false;
    // Mirrors the change to the service; false when it refused. Empty: a device-only list.
    std::function<QCoro::Task<bool>(bool added)> mirror;
    // Told the state the device list holds, first the new one, again on an undo.
    std::function<void(bool saved)> onState;
    // Analytics: the content type ("album", "movie", ...) and the list.
    QString contentType;
    LibraryList analyticsList{};
    // Whether the service keeps this list; then a signed-out user is asked to sign in,
    // with this reason, and nothing changes.
    bool serviceKeepsList = false;
    QString signInReason;
};

// Local first (after a sign-in, when the service keeps the list and nobody is signed
// in): the device's list changes at once, then the service mirrors it. When the
// mirror refuses, the change is undone and "Couldn't sync your change. Try again." is
// shown while the page is still there. A change that held is reported to analytics.
QCoro::Task<void> applyLibraryToggle(QPointer<QWidget> context, LibraryToggle toggle);

}
