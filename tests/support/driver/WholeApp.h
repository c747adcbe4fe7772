#pragma once

#include "core/sync/WaitSchedule.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

namespace zel::test {

class ScriptedService;

// The variable of the program's environment that carries its wait schedule (as JSON).
inline constexpr char kWaitScheduleVariable[] = "ZEL_WAIT_SCHEDULE";

// What the running application shows, as its control socket reports it.
struct AppState {
    QJsonObject json;

    // Whether start-up has built the application (the splash and gate come before).
    bool started() const { return json.value(QLatin1String("started")).toBool(); }
    QString location() const { return json.value(QLatin1String("location")).toString(); }
    // The name of the route that shows the location ("albumDetail"); empty when none does.
    QString route() const { return json.value(QLatin1String("route")).toString(); }
    // The main window's title.
    QString title() const { return json.value(QLatin1String("title")).toString(); }
    // What the player holds: "item" (current), "pending" (waited for), "playing",
    // "position_ms" and "open" (the full player).
    QJsonObject playback() const { return json.value(QLatin1String("playback")).toObject(); }
    // The keys crash reports would carry now ("route", "media_kind", "playback_phase").
    QJsonObject crashKeys() const { return json.value(QLatin1String("crash_keys")).toObject(); }
    // The film's picture as the window shows it: "shown", "waiting" (for data),
    // "fullscreen", "gl_widgets", and "lit_percent" where the fixture reads it
    // (WholeApp::readPictureLight()).
    QJsonObject picture() const { return json.value(QLatin1String("picture")).toObject(); }
    // The links the app handed to the browser, oldest first (none is really opened).
    QStringList links() const;
    // How many requests and media opens the app refused to send since it started
    // because it runs on the sample catalogue, which sends nothing.
    int networkAttemptsRefused() const { return json.value(QLatin1String("network_refused")).toInt(); }
    // The text of the focused control, if it shows one.
    QString focusText() const;
    // The object name of the focused control.
    QString focusName() const;
    // Whether the main window has the keyboard, so that Qt knows its focused control.
    bool holdsKeyboard() const { return json.value(QLatin1String("keyboard")).toBool(); }
    // Whether a visible label, button or field shows exactly this text.
    bool shows(const QString &text) const;
    // How many objects the application's windows and the application object own; what
    // a page left behind after it closed shows here. Counted where the fixture asks
    // (WholeApp::countObjects()); read otherwise, it ends the test, as a check on a count
    // never made would compare nothing.
    int liveObjects() const;
    // Whether the main window had settled when the app answered: no request in flight,
    // no focus placement, animation or rebuild pending.
    bool settled() const { return json.value(QLatin1String("settled")).toBool(); }
    // Whether the app refused keys or text because the focus had moved from the control
    // the step saw; nothing was pressed.
    bool refused() const { return json.value(QLatin1String("refused")).toBool(); }
    // Whether the user sees the focused control: inside the window and every scroll view
    // around it.
    bool focusInView() const { return focus().value(QLatin1String("in_view")).toBool(); }
    // Whether the app's focus ring shows round the focused control.
    bool focusRingShown() const { return focus().value(QLatin1String("ring")).toBool(); }
    // Whether the user sees all of the focused control: the whole of it inside the window
    // and every scroll view around it.
    bool focusWhollyInView() const { return focus().value(QLatin1String("whole_in_view")).toBool(); }
    // The main window's size.
    QSize windowSize() const;
    // The main window with the window manager's frame, on the screen.
    QRect windowFrame() const;
    // Whether the main window is maximised.
    bool maximized() const { return json.value(QLatin1String("maximized")).toBool(); }
    // What the screen the window is on leaves to windows (its panels taken away).
    QRect screenAvailable() const;
    // The focused control as the app describes it, to name it as the target of a key:
    // its object name, the text it shows ("text") and the name a reader says ("spoken").
    QJsonObject focus() const { return json.value(QLatin1String("focus")).toObject(); }
    // The controls a look sought (WholeApp::find), described as focus() is.
    QJsonArray found() const { return json.value(QLatin1String("found")).toArray(); }
    // The focus events and alerts a screen reader was sent (WholeApp::heard), oldest
    // first, described as focus() is, with "spoken" the name it reads out, "focused"
    // whether the control reads as focused (Qt also tells of one that has just lost the
    // focus) and "alert" whether it is a message read out as it appears.
    QJsonArray heard() const { return json.value(QLatin1String("heard")).toArray(); }
    // The whole report, for a failure message.
    QByteArray dump() const;
};

// The real program (the host's set-up and appMain with the full start-up wiring) run
// as its own process against the scripted loopback service, with a home of its own
// that is kept across restarts. The test presses keys, reads what is shown, waits for
// a condition and stops the program with SIGTERM as the system does. Needs a display
// and a session bus with a keyring ("// test-needs: session-bus display").
class WholeApp {
public:
    explicit WholeApp(ScriptedService &service);
    ~WholeApp();
    WholeApp(const WholeApp &) = delete;
    WholeApp &operator=(const WholeApp &) = delete;

    // Starts the program and connects to it; false if it did not come up.
    bool start();
    // Starts the program a second time with the arguments while it runs, as the desktop
    // does to open a link with it: the exit code of that second start (-1 when it did
    // not end by itself).
    int startAgain(const QStringList &arguments);
    // SIGTERM, then waits for the process to end: its exit code, or -1 if a signal
    // ended it.
    int terminate();
    // SIGKILL, as a crash or a power cut ends a program: nothing of it runs any more.
    void kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // The running program's process id (0 when it is not running), for benches that
    // read its memory.
    qint64 processId() const { return m_process.processId(); }

    // Presses the keys ("Down", "Return", "Escape") as the keyboard does, one after
    // another, on the control focused in the last state read: the app refuses them if
    // the focus has moved since (the answer says refused()). Returns the settled state
    // after them.
    AppState press(const QStringList &keys);
    // The same on the control described as target (AppState::focus() of an earlier look).
    AppState press(const QStringList &keys, const QJsonObject &target);
    // The same, answered at once, settled or not: for what the app shows while an
    // answer it waits for is still held back (a press waits for no toast).
    AppState pressAndGlance(const QStringList &keys);
    // Presses key until condition holds, at most times times (focus moves one control
    // per press: Down through a list, Escape back a page); false if it never held. A
    // press refused because the focus moved meanwhile is made again on the new focus.
    bool pressUntil(const QString &key, const std::function<bool(const AppState &)> &condition, int times = 40);
    // Opens the location as the app's own links do; the settled state there.
    AppState open(const QString &location);
    // The same, answered at once, settled or not.
    AppState openAndGlance(const QString &location);
    // Types text into the control focused in the last state read (refused as press() is).
    AppState type(const QString &text);
    // The state once the app has settled (the app answers unsettled after a hang limit).
    AppState state();
    // The state as it stands, settled or not: for looks at something still arriving.
    AppState glance();
    // The settled state with the shown controls that can take the focus and match sought
    // ({"name": objectName}, {"text": shown text} or {"prefix": its start}) in found();
    // with "any": true also the shown ones that cannot take it (a field's error).
    AppState find(const QJsonObject &sought);
    // The settled state with the focus events a screen reader was sent since the last
    // call (or the start) in heard().
    AppState heard();
    // Gives the main window the size, as a user dragging its edge does (or maximising it
    // on a screen that size); the settled state once the window has it, or the least
    // size the program allows.
    AppState resize(const QSize &size);
    // Maximises the main window, as its title bar's button does; the settled state.
    AppState maximize();
    // Saves a picture of the settled main window as a PNG at the path, for people to
    // look at (tests/support/Screenshots.h names the folder); the settled state.
    AppState saveScreenshot(const QString &path);
    // Takes the keyboard from the window as a platform that refuses it would (the program
    // asks for it at start, but a window manager may deny it): keys still reach the
    // window, which the app must follow. The settled state.
    AppState withdrawKeyboard();
    // Reads the settled state until condition holds; false if it did not within limit
    // (the last state read is in lastState()).
    bool waitFor(const std::function<bool(const AppState &)> &condition,
                 std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The same with glances, settled or not: for what shows while a request is held.
    bool watchFor(const std::function<bool(const AppState &)> &condition,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));
    const AppState &lastState() const { return m_last; }

    // Has every later read also say how much of the film's picture the screen shows lit
    // (AppState::picture()'s "lit_percent"). Each such read grabs the picture from the
    // screen, so only the checks of the picture ask for it.
    void readPictureLight(bool read = true) { m_readsPictureLight = read; }
    // Has every later read also count the objects the application owns
    // (AppState::liveObjects()), which walks every one of them.
    void countObjects(bool count = true) { m_countsObjects = count; }

    // The program's preferences, as it keeps them on disk; setPreference writes one
    // before start() (the program must not be running).
    QString preferencesPath() const;
    QJsonObject preferences() const;
    void setPreference(const QString &key, const QJsonValue &value);
    // Sets a variable of the program's environment for the next start() ("QT_LOGGING_RULES").
    void setEnvironment(const QString &name, const QString &value);
    // Leaves a variable out of the program's environment for the next start().
    void removeEnvironment(const QString &name);
    // The program's data folder ("$XDG_DATA_HOME/Zelvanta/zelvanta").
    QString dataPath() const;
    // A user who has been through onboarding and reads the language ("en" or "fa"): the
    // program opens at home.
    void setReturningUser(const QString &language = QStringLiteral("en"));
    // The language the program was given to show.
    QString language() const;
    // The next start() runs the program on its sample catalogue, as its command-line
    // switch does; the service is not asked.
    void setSampleMode() { m_sampleMode = true; }
    // The next start() finds no network: the service's addresses are swapped for one
    // that every connect fails to reach at once ("Network is unreachable"), as on a
    // machine whose network interface is down. Not a slow address: nothing waits.
    void setNetworkGone(bool gone) { m_networkGone = gone; }
    // The waits the program keeps for the next start(): unless a test gives others, the
    // checks that repeat every half minute in use repeat every two seconds, and a failed
    // configuration request is tried again after a second.
    void setWaitSchedule(const WaitSchedule &schedule) { m_schedule = schedule; }
    const WaitSchedule &waitSchedule() const { return m_schedule; }

    // The files in the program's home (its data, settings and downloads) whose names
    // match the wildcard ("*.mp4").
    QStringList filesInHome(const QString &nameFilter) const;
    // The same among the finished downloads: the user's Downloads folder, where the
    // program moves a download's file only once it is whole (one under way stays in its
    // data folder under the same name).
    QStringList finishedDownloads(const QString &nameFilter) const;

    // Everything the program wrote to stdout and stderr, this run and the ones before.
    const QByteArray &output() const { return m_output; }

private:
    AppState ask(QJsonObject request);
    // Reads until condition holds or limit passes, pausing between reads for longer
    // each time, up to longestPause.
    bool poll(const std::function<AppState()> &read, const std::function<bool(const AppState &)> &condition,
              std::chrono::milliseconds limit, std::chrono::milliseconds longestPause);
    // Keys or text for the target control, answered settled unless told otherwise.
    AppState act(QJsonObject request, const QJsonObject &target, bool settle = true);

    ScriptedService &m_service;
    QTemporaryDir m_home;
    QProcess m_process;
    QLocalSocket m_control;
    QString m_controlName;
    bool m_sampleMode = false;
    bool m_networkGone = false;
    bool m_readsPictureLight = false;
    bool m_countsObjects = false;
    WaitSchedule m_schedule;
    QByteArray m_output;
    AppState m_last;
};

}
