#pragma once

#include "features/releases/data/AppRelease.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

namespace zel {

// What an installer card does. This platform has no share sheet, so sharing copies the
// text with the link to the clipboard.
class ReleaseActions {
public:
    // Opens the https download in the browser; when that fails, copies the link and says so.
    QCoro::Task<void> download(QPointer<QWidget> context, AppReleaseFile file);
    // Copies "ZELVANTA <version> for <platform>: <link>" and shows "Link copied".
    void share(QWidget *context, const AppReleaseFile &file);
};

}
