/*
 * Drives the whole program by keys against the scripted service, so that a bench can measure a
 * start that restores a song. The constructor sets up the service and the user, prepare() leaves a
 * played song behind, and startAtHome() relies on that, so prepare() has to succeed first. The
 * free functions read /proc for a given process id.
 */
#include "ReturningListener.h"

#include "KeyFlows.h"
#include "ScriptedSearch.h"

#include <QFile>
#include <cstdio>

namespace zel::bench {

using test::AppState;
using test::ScriptedCatalogue;
using test::ScriptedService;

ReturningListener::ReturningListener()
{
    const test::CatalogueTitle &found = ScriptedCatalogue::albumSongs[0];
    test::serveSearch(m_service, {QJsonObject{{"id", ScriptedCatalogue::song.id},
                                              {"title", ScriptedCatalogue::song.name},
                                              {"content_type", "song"}},
                                  QJsonObject{{"id", found.id}, {"title", found.name}, {"content_type", "song"}}});
    m_app.setReturningUser();
    // Measured as shipped: the idle program's checks repeat at their own pace.
    m_app.setWaitSchedule(WaitSchedule());
}

bool ReturningListener::fail(const char *step)
{
    std::fprintf(stderr, "%s failed\nstate: %s\nrequests:\n%s\noutput:\n%s\n", step, m_app.lastState().dump().constData(),
                 m_service.requestLog().constData(), m_app.output().right(4000).constData());
    return false;
}

bool ReturningListener::prepare()
{
    if (!m_service.isReady() || !m_app.start())
        return fail("starting the program");
    if (!test::signInByKeys(m_app, m_service))
        return fail("signing in");
    m_app.press({"Escape"});
    if (!test::activateByKeys(m_app, "Home") || !test::openTitleFromHome(m_app, ScriptedCatalogue::song))
        return fail("opening the song");
    m_app.press({"Return"});
    // Stopping before playback has begun could leave no current item for startAtHome() to find.
    if (!m_app.waitFor([](const AppState &state) { return state.playback().value("playing").toBool(); }))
        return fail("playing the song");
    return m_app.terminate() == 0 || fail("stopping the program");
}

bool ReturningListener::startAtHome()
{
    if (!m_app.start())
        return fail("starting the program");
    // All three must hold in one state: Home without its rail, or without the restored item, keeps
    // waiting.
    return m_app.waitFor([](const AppState &state) {
        return state.location() == "/" && state.shows(ScriptedService::homeRailTitle)
               && state.playback().value("item").toString() == ScriptedCatalogue::song.id;
    }) || fail("showing Home with the restored song");
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    // Read whole, as /proc files report size 0 and a loop on atEnd() would stop at once.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:  204800 kB" loses its label and unit, and 204800 / 1024 gives 200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool hasLibmpvLoaded(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // Also matches versioned names such as /usr/lib/libmpv.so.2; unreadable maps answer false,
    // like a library not loaded.
    return pid > 0 && maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}

}
