#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <qwindowdefs.h>

class QAccessibleEvent;
class QLocalSocket;
class QMainWindow;
class QSize;
class QWindow;

namespace zel::test {

class RecordingLinkPort;

// The test's hand on the running application: a local socket taking one JSON request
// per line and answering each with one JSON line.
//   {"keys": ["Down", "Return"]}  presses the keys as the keyboard would, through the window,
//                                 each once the window has the one before (a screen
//                                 reader's bridge may hold a key back for a moment)
//   {"text": "abc"}               types the text into the focused control, likewise
//   {"expect": {focus}}           with keys or text: only if the focused control is still
//                                 the one described (as "focus" reports it; what it shows
//                                 may have changed), else nothing is pressed and the
//                                 answer says "refused"
//   {"withdraw_keyboard": true}   leaves no window with the keyboard, as a platform that
//                                 refuses it does: keys still reach the main window
//   {"go": "/library"}            opens the location as the app's own links do
//   {"resize": [w, h]}            gives the main window that size, as a user dragging its
//                                 edge does (or maximising it on a screen of that size);
//                                 answered once the window has it (or its least size)
//   {"settle": true}              answers once the main window has settled (in-flight
//                                 requests, focus placements, animations, queued rebuilds)
//   {"state": true}               where the app is: location (and the name of the route
//                                 that shows it), focused control, texts shown,
//                                 what the player holds, the film's picture, the links it
//                                 sent to the browser, whether it has settled, whether
//                                 the main window has the keyboard, where the main window
//                                 lies ("window": x, y, width, height)
//   {"picture_lit": true}         with any request: also how much of the film's picture
//                                 the screen shows lit (it grabs the screen)
//   {"count_objects": true}       with any request: also how many objects the app's
//                                 windows and the application own (it walks them all)
//   {"heard": true}               with any request: the focus events and the alerts (a
//                                 message read out as it appears) a screen reader was
//                                 sent since the last such request, oldest first, each
//                                 described as "focus" is, with "spoken" its accessible
//                                 name, "focused" whether it reads as focused and "alert"
//                                 whether it is an alert
//   {"find": {"name": n}}         with any request: the shown controls that can take the
//                                 focus and have the object name ("found", described as
//                                 "focus" is, with where they are); also {"text": t} for
//                                 the text shown, {"prefix": p} for its start
class RemoteControl final : public QObject {
    Q_OBJECT
public:
    RemoteControl(const QString &name, QMainWindow &window, const RecordingLinkPort &links);
    ~RemoteControl() override;

    bool isListening() const { return m_server.isListening(); }

private:
    void onConnection();
    void onReadable(QLocalSocket *socket);
    QJsonObject answer(const QJsonObject &request);
    // Where a key goes: the focused control of the active window, or of the main window
    // while no window has the keyboard.
    QWidget *focusedControl() const;
    // Whether the focused control is the one the request saw.
    bool focusAsExpected(const QJsonObject &request) const;
    void withdrawKeyboard();
    void resizeWindow(const QSize &size);
    void maximizeWindow();
    void pressKeys(const QStringList &keys);
    void typeText(const QString &text);
    // The window the platform hands keys to: the focused control's.
    QWindow *keyWindow() const;
    // Where the app is, with the costly parts only where the request asks for them
    // ("picture_lit", "count_objects").
    QJsonObject state(const QJsonObject &request) const;
    // The objects the windows (shown or not) and the application object own.
    static int liveObjects();
    // Notes a focus event or an alert as the platform's screen-reader bridge receives it,
    // and hands every event on to that bridge.
    static void hear(QAccessibleEvent *event);

    QLocalServer m_server;
    QMainWindow &m_window;
    const RecordingLinkPort &m_links;
    QJsonArray m_heard;
};

}
