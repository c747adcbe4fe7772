/*
 * Runs the application as a child process in a home folder of its own and drives it over a local
 * socket. Preferences, environment and switches are set before start(), which passes them on and
 * connects the socket. From then on every action and every read is one JSON request sent through
 * ask(), and its answer becomes the last state. Key presses and typed text name the control last
 * seen focused, so each step leans on the answer before it. The waiting methods repeat such reads
 * until a condition holds, the time runs out or the program ends.
 */
#include "WholeApp.h"

#include "ScriptedService.h"
#include "app/startup/CatalogueModeChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTest>
#include <QUrl>

namespace zel::test {
namespace {

// Bounds one step each time: connecting at start, one answer, a second program's run, or the
// program's exit. A wait with a shorter limit can therefore outlast it while a single read is
// pending.
constexpr std::chrono::seconds kAnswerLimit(30);
// The pauses between reads of the state while a condition is waited for: the first,
// and the longest they grow to, for settled reads and for glances (what a glance looks
// for may show only for a while, a toast or a notice, so glances stay closer together).
constexpr std::chrono::milliseconds kFirstPause(10);
constexpr std::chrono::milliseconds kLongestPause(200);
constexpr std::chrono::milliseconds kLongestGlancePause(50);

// What a whole-app test waits on, in seconds rather than minutes; the time-outs of
// requests stay as shipped, so a busy machine does not make a slow answer a failure.
WaitSchedule quickSchedule()
{
    WaitSchedule schedule;
    schedule.connectivityCheck = std::chrono::seconds(2);
    schedule.configAttemptPause = std::chrono::seconds(1);
    schedule.offlineHoldPoll = std::chrono::milliseconds(500);
    schedule.firstRetryBackoff = std::chrono::milliseconds(100);
    return schedule;
}

// The program the tests start: the one built beside them, or the one ZEL_APP_UNDER_TEST
// names (the same program from a sanitizer build, say).
QString programUnderTest()
{
    // The quoted name is the environment variable; the bare one is a macro holding the path
    // compiled in as the default.
    return qEnvironmentVariable("ZEL_APP_UNDER_TEST", QStringLiteral(ZEL_APP_UNDER_TEST));
}

// A TCP connect to a multicast group fails at once with "Network is unreachable".
constexpr auto kUnreachableHost = "224.0.0.1";

// The address ("host:port" or a URL) with that host in place of its own.
QString unreachable(const QString &address)
{
    QUrl url = QUrl::fromUserInput(address);
    url.setHost(QLatin1String(kUnreachableHost));
    return address.contains(QLatin1String("://")) ? url.toString() : url.authority();
}

// Replies and the service's answers need the test's event loop while it waits.
bool spinUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

}

QString AppState::focusText() const
{
    return json.value(QLatin1String("focus")).toObject().value(QLatin1String("text")).toString();
}

QString AppState::focusName() const
{
    return json.value(QLatin1String("focus")).toObject().value(QLatin1String("name")).toString();
}

QStringList AppState::links() const
{
    QStringList links;
    for (const QJsonValue &link : json.value(QLatin1String("links")).toArray())
        links << link.toString();
    return links;
}

bool AppState::shows(const QString &text) const
{
    // Matches a whole entry of the list, not a part of one: "Play" is not found where only "Play
    // again" is shown.
    return json.value(QLatin1String("texts")).toArray().contains(text);
}

QSize AppState::windowSize() const
{
    const QJsonArray window = json.value(QLatin1String("window")).toArray();
    // The size stands in the third and fourth entries. Without an answer both read as 0, which
    // gives a size of 0 by 0 rather than an invalid one.
    return {window.at(2).toInt(), window.at(3).toInt()};
}

namespace {

QRect rectFrom(const QJsonValue &value)
{
    const QJsonArray rect = value.toArray();
    // Anything but four entries, a missing key included, gives a null rectangle.
    return rect.size() == 4 ? QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()) : QRect();
}

}

QRect AppState::windowFrame() const { return rectFrom(json.value(QLatin1String("window_frame"))); }

QRect AppState::screenAvailable() const { return rectFrom(json.value(QLatin1String("screen_available"))); }

int AppState::liveObjects() const
{
    const QJsonValue objects = json.value(QLatin1String("objects"));
    // An empty state means the program did not answer, which counts as 0 objects; only an answer
    // without the count stops the test.
    if (!json.isEmpty() && objects.isUndefined())
        qFatal("The objects were not counted: the fixture counts them after WholeApp::countObjects()");
    return objects.toInt();
}

QByteArray AppState::dump() const { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

WholeApp::WholeApp(ScriptedService &service) : m_service(service), m_schedule(quickSchedule())
{
    // Process id and counter together keep the names apart, both between test programs running at
    // once and between several instances in one test.
    static int instances = 0;
    // A full path: the program may be given another temporary folder than the test's.
    m_controlName = QDir(QDir::tempPath())
                        .filePath(QStringLiteral("zel-whole-app-%1-%2").arg(QCoreApplication::applicationPid()).arg(++instances));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_home.path();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Collects output as it arrives, whenever the event loop runs; the methods that end the
    // program read what is left themselves.
    QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
}

WholeApp::~WholeApp()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool WholeApp::start()
{
    // The program takes these by position, and the replacements below rely on the same order: 0 is
    // the configuration host, 2 the API base.
    QStringList arguments{m_service.configHost(), m_service.configKey(), m_service.apiBase(), m_controlName};
    if (m_networkGone) {
        arguments[0] = unreachable(arguments[0]);
        arguments[2] = unreachable(arguments[2]);
    }
    if (m_sampleMode)
        arguments << QLatin1String(kSampleCatalogueSwitch);
    // A process gets its environment when it starts, so the schedule has to be in place before the
    // start below.
    setEnvironment(QLatin1String(kWaitScheduleVariable),
                   QString::fromUtf8(QJsonDocument(m_schedule.toJson()).toJson(QJsonDocument::Compact)));
    m_process.start(programUnderTest(), arguments);
    if (!m_process.waitForStarted())
        return false;
    // The control socket listens before start-up begins; until then connecting fails.
    return spinUntil(
        [this] {
            // A program that ended early also ends the wait, instead of using up the whole limit;
            // the isRunning() after the wait turns that case into false.
            if (!isRunning())
                return true;
            // Tries again only once the previous attempt has failed, since connecting while an
            // attempt is under way is an error.
            if (m_control.state() == QLocalSocket::UnconnectedState)
                m_control.connectToServer(m_controlName);
            return m_control.state() == QLocalSocket::ConnectedState;
        },
        kAnswerLimit) && isRunning();
}

int WholeApp::startAgain(const QStringList &arguments)
{
    QProcess second;
    // With the same environment the second program shares the first one's home and settings.
    second.setProcessEnvironment(m_process.processEnvironment());
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(programUnderTest(), arguments);
    // The running program answers the hand-over while this loop keeps serving it.
    const bool ended = second.waitForStarted()
                       && spinUntil([&second] { return second.state() == QProcess::NotRunning; }, kAnswerLimit);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    m_output += second.readAll();
    // -1 stands for a program that did not start, did not end in time or crashed; otherwise the
    // result is its own exit code.
    return ended && second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

int WholeApp::terminate()
{
    m_control.abort();
    m_process.terminate();
    // Waits in the event loop rather than in waitForFinished(), so that the scripted service can
    // still answer requests the program makes while closing. A program that overstays the limit is
    // killed and reported as -1.
    if (!spinUntil([this] { return !isRunning(); }, kAnswerLimit)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    m_output += m_process.readAll();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void WholeApp::kill()
{
    m_control.abort();
    m_process.kill();
    m_process.waitForFinished();
    m_output += m_process.readAll();
}

namespace {

QStringList filesUnder(const QString &folder, const QString &nameFilter)
{
    QStringList files;
    QDirIterator found(folder, {nameFilter}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    return files;
}

}

QStringList WholeApp::filesInHome(const QString &nameFilter) const { return filesUnder(m_home.path(), nameFilter); }

QStringList WholeApp::finishedDownloads(const QString &nameFilter) const
{
    // No user-dirs.dirs in the home: the desktop's Downloads folder is the one under it.
    return filesUnder(m_home.filePath(QStringLiteral("Downloads")), nameFilter);
}

AppState WholeApp::ask(QJsonObject request)
{
    // Cleared first, so that a failed request leaves an empty state and not the previous one,
    // which a caller could take for the new answer.
    m_last = {};
    if (m_control.state() != QLocalSocket::ConnectedState)
        return m_last;
    if (m_readsPictureLight)
        request.insert(QStringLiteral("picture_lit"), true);
    if (m_countsObjects)
        request.insert(QStringLiteral("count_objects"), true);
    // Requests and answers are one line each. Compact JSON holds no line breaks, so the newline
    // marks the end of the request.
    m_control.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // The wait also ends when the program does. The second canReadLine() still takes an answer
    // that arrived just before the exit.
    if (spinUntil([this] { return m_control.canReadLine() || !isRunning(); }, kAnswerLimit) && m_control.canReadLine())
        m_last.json = QJsonDocument::fromJson(m_control.readLine()).object();
    return m_last;
}

AppState WholeApp::act(QJsonObject request, const QJsonObject &target, bool settle)
{
    // Names the control the action is meant for, so that it can be refused once the focus has
    // moved. With no known focus, as after a failed request, the action goes out without this
    // condition.
    if (!target.isEmpty())
        request.insert(QStringLiteral("expect"), target);
    request.insert(QStringLiteral("settle"), settle);
    return ask(request);
}

AppState WholeApp::press(const QStringList &keys) { return press(keys, m_last.focus()); }

AppState WholeApp::press(const QStringList &keys, const QJsonObject &target)
{
    return act({{QStringLiteral("keys"), QJsonArray::fromStringList(keys)}}, target);
}

bool WholeApp::pressUntil(const QString &key, const std::function<bool(const AppState &)> &condition, int times)
{
    // A condition that already holds costs no press, so callers may ask for a state the program
    // might be in already.
    if (condition(state()))
        return true;
    // A refusal answers with the focus as it now stands, which the next press names.
    constexpr int kRefusalLimit = 10;
    int refusals = 0;
    for (int pressed = 0; pressed < times && isRunning();) {
        const AppState after = press({key});
        if (after.refused()) {
            // Refusals do not count towards the presses, as no key was delivered. They have their
            // own limit, so a focus that keeps moving ends the loop at the eleventh refusal.
            if (++refusals > kRefusalLimit)
                return false;
            if (condition(after))
                return true;
            continue;
        }
        if (condition(after))
            return true;
        ++pressed;
    }
    return false;
}

AppState WholeApp::pressAndGlance(const QStringList &keys)
{
    // Without settling, the answer can show what is gone by the time the window comes to rest,
    // such as a toast.
    return act({{QStringLiteral("keys"), QJsonArray::fromStringList(keys)}}, m_last.focus(), false);
}

AppState WholeApp::type(const QString &text) { return act({{QStringLiteral("text"), text}}, m_last.focus()); }

AppState WholeApp::state() { return ask({{QStringLiteral("state"), true}, {QStringLiteral("settle"), true}}); }

AppState WholeApp::open(const QString &location)
{
    return ask({{QStringLiteral("go"), location}, {QStringLiteral("state"), true}, {QStringLiteral("settle"), true}});
}

AppState WholeApp::openAndGlance(const QString &location)
{
    return ask({{QStringLiteral("go"), location}, {QStringLiteral("state"), true}});
}

// Leaves out "settle", which is the only difference from state().
AppState WholeApp::glance() { return ask({{QStringLiteral("state"), true}}); }

AppState WholeApp::find(const QJsonObject &sought)
{
    return ask({{QStringLiteral("state"), true}, {QStringLiteral("settle"), true}, {QStringLiteral("find"), sought}});
}

AppState WholeApp::resize(const QSize &size)
{
    return ask({{QStringLiteral("resize"), QJsonArray{size.width(), size.height()}},
                {QStringLiteral("state"), true},
                {QStringLiteral("settle"), true}});
}

AppState WholeApp::maximize()
{
    return ask({{QStringLiteral("maximize"), true}, {QStringLiteral("state"), true}, {QStringLiteral("settle"), true}});
}

AppState WholeApp::saveScreenshot(const QString &path)
{
    return ask({{QStringLiteral("state"), true}, {QStringLiteral("settle"), true}, {QStringLiteral("grab"), path}});
}

AppState WholeApp::withdrawKeyboard()
{
    return ask({{QStringLiteral("withdraw_keyboard"), true}, {QStringLiteral("state"), true}, {QStringLiteral("settle"), true}});
}

AppState WholeApp::heard()
{
    return ask({{QStringLiteral("state"), true}, {QStringLiteral("settle"), true}, {QStringLiteral("heard"), true}});
}

bool WholeApp::waitFor(const std::function<bool(const AppState &)> &condition, std::chrono::milliseconds limit)
{
    // Settled reads suit a condition that stays true once reached; one that may hold only briefly
    // belongs in watchFor().
    return poll([this] { return state(); }, condition, limit, kLongestPause);
}

bool WholeApp::watchFor(const std::function<bool(const AppState &)> &condition, std::chrono::milliseconds limit)
{
    return poll([this] { return glance(); }, condition, limit, kLongestGlancePause);
}

bool WholeApp::poll(const std::function<AppState()> &read, const std::function<bool(const AppState &)> &condition,
                    std::chrono::milliseconds limit, std::chrono::milliseconds longestPause)
{
    // Each read has the app describe its whole window (and a settled read waits for it
    // to settle): a wait that lasts (media playing, a retry seconds away) reads less
    // often the longer it has waited, so that it leaves the processors to others.
    const QDeadlineTimer deadline(limit);
    std::chrono::milliseconds pause = kFirstPause;
    while (isRunning()) {
        // The condition is checked before the deadline, so even a limit of zero gets one read, and
        // a wait that has just run out gets a last one.
        if (condition(read()))
            return true;
        if (deadline.hasExpired())
            return false;
        // Sleeps no longer than the time left, but at least 1 ms, as the deadline may pass between
        // the check above and this line.
        QTest::qWait(int(std::min<qint64>(pause.count(), std::max<qint64>(deadline.remainingTime(), 1))));
        // Grows by half each time, in whole milliseconds: 10, 15, 22, 33, 49, 73, 109, 163, then
        // 200 for settled reads. Glances stop growing at 50.
        pause = std::min(pause * 3 / 2, longestPause);
    }
    return false;
}

void WholeApp::setEnvironment(const QString &name, const QString &value)
{
    // QProcess hands out a copy, so the changed environment has to be set again. It counts from
    // the next start; a running program keeps the one it has.
    QProcessEnvironment environment = m_process.processEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

void WholeApp::removeEnvironment(const QString &name)
{
    QProcessEnvironment environment = m_process.processEnvironment();
    environment.remove(name);
    m_process.setProcessEnvironment(environment);
}

QString WholeApp::dataPath() const { return m_home.filePath(QStringLiteral("data/Zelvanta/zelvanta")); }

void WholeApp::setReturningUser(const QString &language)
{
    setPreference(QStringLiteral("onboarding.completed"), true);
    setPreference(QStringLiteral("settings.language_code"), language);
}

QString WholeApp::language() const { return preferences().value(QLatin1String("settings.language_code")).toString(); }

QString WholeApp::preferencesPath() const
{
    return m_home.filePath(QStringLiteral("config/Zelvanta/zelvanta/preferences.json"));
}

QJsonObject WholeApp::preferences() const
{
    QFile file(preferencesPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file or one that does not parse gives an empty object, so reading a key from it
    // yields its default.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void WholeApp::setPreference(const QString &key, const QJsonValue &value)
{
    // Reads the file again and changes one key, so that preferences set by earlier calls stay.
    QJsonObject values = preferences();
    values.insert(key, value);
    // QSaveFile does not create folders, and a fresh home has none yet.
    QDir().mkpath(QFileInfo(preferencesPath()).absolutePath());
    QSaveFile file(preferencesPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
        // The new content replaces the file only here, so a reader finds either the old
        // preferences or the new ones, never half of them.
        file.commit();
    }
}

}
