#pragma once

#include "ExternalHandoffTypes.h"

#include <QCoroTask>

namespace zel {

class ProgramLauncher;

// Starts VLC with a minted address: the "vlc" program on PATH, started detached with
// the address as its only argument. When VLC is missing or does not start, the user
// is told so and its download page opens in the browser instead.
class IoVlcDispatcher {
public:
    using Notice = std::function<void(const QString &text)>;

    IoVlcDispatcher(ExternalUrlOpener openUrl, ProgramLauncher &launcher, Notice notice);

    // This desktop always has the route.
    bool isSupported() const { return true; }
    // An address that may not be handed to another program starts nothing: mintFailed.
    QCoro::Task<ExternalHandoffOutcome> dispatch(QUrl url);
    void setNotice(Notice notice) { m_notice = std::move(notice); }

private:
    QCoro::Task<ExternalHandoffOutcome> openDownloadPage();

    ExternalUrlOpener m_openUrl;
    ProgramLauncher &m_launcher;
    Notice m_notice;
};

}
