#include "RemoteControl.h"

#include "app/routing/AppRouter.h"
#include "app/ZelvantaApp.h"
#include "core/focus/FocusFrameOverlay.h"
#include "base/NetworkGate.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/crash/CrashReporter.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/session/MediaKeyScope.h"
#include "platform/glass/GlassSemantics.h"
#include "RecordingLinkPort.h"
#include "Screenshots.h"
#include "SettleWait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

namespace zel::test {
namespace {

// The text a control shows, if it is one that shows text.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    // A kit button at work draws its progress text in place of its label.
    if (const auto *button = qobject_cast<const AppButton *>(widget); button && button->isLoading()
                                                                        && !button->loadingLabel().isEmpty())
        return button->loadingLabel();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    // The kit's own controls paint their text and name it for assistive technology.
    if (const auto *glass = dynamic_cast<const GlassSemantics *>(widget))
        return glass->semanticsLabel();
    return widget->accessibleName();
}

// The rate libmpv itself plays at (the controller's own value without a libmpv player).
// Read only from a player that runs: asking the engine for its handle would create one
// (loading libmpv and its libraries) in a program that has played nothing, which a user's
// program never does.
double engineSpeed(const PlaybackController &playback)
{
    const auto *mpv = qobject_cast<const MpvEngine *>(&playback.engine());
    const std::optional<QString> rate = mpv ? mpv->readProperty("speed") : std::nullopt;
    return rate ? rate->toDouble() : playback.speed();
}

// What the player holds: the item current and the one a play request waits for, whether
// it plays, where, and whether the full player is open.
QJsonObject describePlayback()
{
    const PlaybackController &playback = demoPlayback();
    const std::optional<MediaItem> pending = playback.pendingItem();
    const auto position = std::chrono::duration_cast<std::chrono::milliseconds>(playback.position());
    return {{QStringLiteral("item"), playback.queue().current().id()},
            {QStringLiteral("pending"), pending ? pending->id() : QString()},
            {QStringLiteral("playing"), playback.isPlaying()},
            {QStringLiteral("position_ms"), qint64(position.count())},
            {QStringLiteral("engine_speed"), engineSpeed(playback)},
            {QStringLiteral("open"), demoPlayerOverlay().expanded()}};
}

// The keys the crash reports would carry now.
QJsonObject describeCrashKeys()
{
    QJsonObject keys;
    for (const auto &[key, value] : crashReporter().customKeys())
        keys.insert(key, QJsonValue::fromVariant(value));
    return keys;
}

// The film's picture as the window shows it: whether one shows, whether it shows that it
// waits for data, whether the window is full screen, and how many GL widgets the window
// holds (each has Qt put the whole window together through OpenGL). With measureLight,
// also how much of it the screen shows lit (not black, in a grid of points): that grabs the
// picture from the screen, which the display copies for it, so only a read that asks
// pays for it.
QJsonObject describePicture(QWidget &window, bool measureLight)
{
    QJsonObject picture{{QStringLiteral("gl_widgets"), int(window.findChildren<QOpenGLWidget *>().size())},
                        {QStringLiteral("fullscreen"), window.isFullScreen()}};
    const QList<QWidget *> pictures = window.findChildren<QWidget *>(QStringLiteral("video-picture"));
    const auto shown = std::find_if(pictures.cbegin(), pictures.cend(), [](const QWidget *widget) { return widget->isVisible(); });
    picture.insert(QStringLiteral("shown"), shown != pictures.cend());
    const QList<QWidget *> waits = window.findChildren<QWidget *>(QStringLiteral("video-buffering"));
    picture.insert(QStringLiteral("waiting"),
                   std::any_of(waits.cbegin(), waits.cend(), [](const QWidget *widget) { return widget->isVisible(); }));
    if (!measureLight || shown == pictures.cend() || (*shown)->width() < 16 || (*shown)->height() < 16)
        return picture;
    const QPoint at = (*shown)->mapTo(&window, QPoint());
    const QImage seen =
        window.screen()->grabWindow(window.winId(), at.x(), at.y(), (*shown)->width(), (*shown)->height()).toImage();
    constexpr int grid = 16;
    int lit = 0;
    for (int row = 0; row < grid; ++row) {
        for (int column = 0; column < grid; ++column) {
            const QRgb pixel = seen.pixel(seen.width() * (2 * column + 1) / (2 * grid), seen.height() * (2 * row + 1) / (2 * grid));
            lit += qGray(pixel) > 24 ? 1 : 0;
        }
    }
    picture.insert(QStringLiteral("lit_percent"), lit * 100 / (grid * grid));
    return picture;
}

// Whether the control sits in the shell's navigation sidebar.
bool inNavigation(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("glassNavSidebar"))
            return true;
    }
    return false;
}

// Whether the user sees the control: its middle lies inside the window and inside every
// scroll view and container around it.
bool inView(const QWidget *widget)
{
    const QPoint middle = widget->rect().center();
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (!w->rect().contains(widget->mapTo(w, middle)))
            return false;
    return widget->isVisible();
}

// Whether the user sees all of the control: the whole of it lies inside the window and
// inside every scroll view and container around it.
bool wholeInView(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (!w->rect().contains(QRect(widget->mapTo(w, QPoint(0, 0)), widget->size())))
            return false;
    return widget->isVisible();
}

// What a screen reader says for the control: its name, or its description.
QString spokenText(const QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    return face ? face->text(text) : QString();
}

QString spokenName(const QWidget *widget) { return spokenText(widget, QAccessible::Name); }

int spokenRole(const QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    return face ? int(face->role()) : int(QAccessible::NoRole);
}

// Whether the app's focus ring is drawn round the control.
bool ringShown(const QWidget *widget)
{
    const FocusFrameOverlay *ring = FocusFrameOverlay::of(widget);
    return ring && ring->isVisible() && !ring->ringRect().isEmpty();
}

// A control as the test sees it; "id" tells apart controls that look the same. Where it
// is on screen ("rect": x, y, width, height) and whether it is in the navigation tell a
// step which arrow leads towards it; "in_view" whether the user sees it, "whole_in_view"
// whether all of it; "spoken" the name a screen reader says for it; "ring" whether the
// focus ring goes round it; "described" what a reader says of it after its name (a
// field's error); "role" the role a reader announces (a QAccessible::Role).
QJsonObject describe(const QWidget *widget)
{
    if (!widget)
        return {};
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {{QStringLiteral("id"), QString::number(quintptr(widget), 16)},
            {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
            {QStringLiteral("name"), widget->objectName()},
            {QStringLiteral("text"), shownText(widget)},
            {QStringLiteral("spoken"), spokenName(widget)},
            {QStringLiteral("rect"), QJsonArray{topLeft.x(), topLeft.y(), widget->width(), widget->height()}},
            {QStringLiteral("nav"), inNavigation(widget)},
            {QStringLiteral("in_view"), inView(widget)},
            {QStringLiteral("whole_in_view"), wholeInView(widget)},
            {QStringLiteral("ring"), ringShown(widget)},
            {QStringLiteral("described"), spokenText(widget, QAccessible::Description)},
            {QStringLiteral("role"), spokenRole(widget)}};
}

// Whether the control is the one sought: {"name": objectName}, {"text": shown text} or
// {"prefix": the start of the shown text}.
bool matches(const QWidget *widget, const QJsonObject &sought)
{
    if (sought.contains(QLatin1String("name")))
        return widget->objectName() == sought.value(QLatin1String("name")).toString();
    const QString text = shownText(widget);
    if (sought.contains(QLatin1String("prefix")))
        return text.startsWith(sought.value(QLatin1String("prefix")).toString());
    return text == sought.value(QLatin1String("text")).toString();
}

// The shown controls that can take the focus and are the one sought; with "any" also
// those that cannot (a message under a field).
QJsonArray find(const QJsonObject &sought)
{
    const bool any = sought.value(QLatin1String("any")).toBool();
    QJsonArray found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->isEnabled() && (any || widget->focusPolicy() != Qt::NoFocus)
                && matches(widget, sought))
                found.append(describe(widget));
        }
    }
    return found;
}

// What tells one control from another in a description.
constexpr QLatin1String kIdentity[] = {QLatin1String("id"), QLatin1String("class"), QLatin1String("name")};

// The one control socket of the process, which hears what a screen reader would.
RemoteControl *g_listener = nullptr;

// How long an answer waits for the window to settle before it reports it unsettled.
constexpr std::chrono::seconds kSettleLimit(20);

// Whether a key click sent to the window has reached it. With a screen reader on the
// bus, Qt's bridge holds each key the platform delivers until the reader's registry has
// been offered it, and hands it on to the window only when the registry answers: an
// answer given before that would describe the app as it was before the key. The watch
// sits on the window itself, behind the application's filters where the bridge holds
// keys, and waits for the release, which follows the press (unless a shortcut took the
// press before it was delivered).
class KeyArrival final : public QObject {
public:
    explicit KeyArrival(QWindow *window) : m_window(window)
    {
        if (window)
            window->installEventFilter(this);
    }
    ~KeyArrival() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    KeyArrival(const KeyArrival &) = delete;
    KeyArrival &operator=(const KeyArrival &) = delete;

    // Waits for the release, or for the window to go with it or to be blocked by a modal
    // window the press opened (the platform drops a key for a blocked window); the
    // limit only bounds a reader that keeps the key.
    void wait() const
    {
        const auto limit = std::chrono::milliseconds(kSettleLimit);
        static_cast<void>(QTest::qWaitFor(
            [this] {
                const QWindow *modal = QGuiApplication::modalWindow();
                return m_released || !m_window || (modal && modal != m_window);
            },
            int(limit.count())));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyRelease)
            m_released = true;
        return false;
    }

private:
    QPointer<QWindow> m_window;
    bool m_released = false;
};

// Clicks the key on the window the platform hands keys to, and waits until it is there.
void clickInto(QWindow *window, const std::function<void(QWindow *)> &click)
{
    const KeyArrival arrival(window);
    click(window);
    arrival.wait();
}

}

RemoteControl::RemoteControl(const QString &name, QMainWindow &window, const RecordingLinkPort &links)
    : m_window(window), m_links(links)
{
    QLocalServer::removeServer(name);
    m_server.listen(name);
    connect(&m_server, &QLocalServer::newConnection, this, &RemoteControl::onConnection);
    // Beside the platform's bridge, turned on as a screen reader would turn it on: what
    // it passes on to the reader is what the test hears.
    g_listener = this;
    QAccessible::installUpdateHandler(&RemoteControl::hear);
    if (QPlatformAccessibility *accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
        accessibility->setActive(true);
}

RemoteControl::~RemoteControl()
{
    QAccessible::installUpdateHandler(nullptr);
    g_listener = nullptr;
}

void RemoteControl::hear(QAccessibleEvent *event)
{
    // The platform's bridge still passes every event on, to a reader on the session's
    // accessibility bus.
    if (QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
        bridge->notifyAccessibilityUpdate(event);
    auto *widget = qobject_cast<QWidget *>(event->object());
    const bool alert = event->type() == QAccessible::Alert;
    if (!g_listener || (event->type() != QAccessible::Focus && !alert) || !widget)
        return;
    QJsonObject heard = describe(widget);
    heard.insert(QStringLiteral("alert"), alert);
    const QAccessibleInterface *spoken = event->accessibleInterface();
    heard.insert(QStringLiteral("spoken"), spoken ? spoken->text(QAccessible::Name) : QString());
    // Qt also tells of a control that lost the focus, which then reads as not focused.
    heard.insert(QStringLiteral("focused"), spoken && spoken->state().focused);
    g_listener->m_heard.append(heard);
}

void RemoteControl::onConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RemoteControl::onReadable(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

QJsonObject RemoteControl::answer(const QJsonObject &request)
{
    const bool acts = request.contains(QLatin1String("keys")) || request.contains(QLatin1String("text"));
    if (acts && !focusAsExpected(request)) {
        QJsonObject refused = state(request);
        refused.insert(QStringLiteral("refused"), true);
        return refused;
    }
    if (request.value(QLatin1String("withdraw_keyboard")).toBool())
        withdrawKeyboard();
    if (request.contains(QLatin1String("keys"))) {
        QStringList keys;
        for (const QJsonValue &key : request.value(QLatin1String("keys")).toArray())
            keys << key.toString();
        pressKeys(keys);
    }
    if (request.contains(QLatin1String("text")))
        typeText(request.value(QLatin1String("text")).toString());
    if (request.contains(QLatin1String("resize"))) {
        const QJsonArray size = request.value(QLatin1String("resize")).toArray();
        resizeWindow(QSize(size.at(0).toInt(), size.at(1).toInt()));
    }
    if (request.value(QLatin1String("maximize")).toBool())
        maximizeWindow();
    if (request.contains(QLatin1String("go")))
        appRouter().go(request.value(QLatin1String("go")).toString());
    if (request.value(QLatin1String("settle")).toBool())
        static_cast<void>(waitSettled(&m_window, kSettleLimit));
    if (request.contains(QLatin1String("grab")))
        m_window.grab().save(request.value(QLatin1String("grab")).toString(), "PNG", screenshotQuality);
    QJsonObject answer = state(request);
    if (request.contains(QLatin1String("find")))
        answer.insert(QStringLiteral("found"), find(request.value(QLatin1String("find")).toObject()));
    if (request.value(QLatin1String("heard")).toBool()) {
        answer.insert(QStringLiteral("heard"), m_heard);
        m_heard = {};
    }
    return answer;
}

bool RemoteControl::focusAsExpected(const QJsonObject &request) const
{
    if (!request.contains(QLatin1String("expect")))
        return true;
    // The same control, whatever it shows now (a card's label follows its download).
    const QJsonObject expected = request.value(QLatin1String("expect")).toObject();
    const QJsonObject focused = describe(focusedControl());
    return std::all_of(std::begin(kIdentity), std::end(kIdentity), [&](QLatin1String key) {
        return expected.value(key) == focused.value(key);
    });
}

QWidget *RemoteControl::focusedControl() const
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    QWidget *window = QApplication::activeWindow() ? QApplication::activeWindow() : &m_window;
    return window->focusWidget() ? window->focusWidget() : window;
}

void RemoteControl::withdrawKeyboard()
{
    // As a platform with no window manager leaves it: no window has the keyboard, and the
    // program is not told to take it back. Taken only once the program's own request for
    // it at start has been answered, or that answer would hand it back afterwards.
    static_cast<void>(QTest::qWaitForWindowActive(&m_window));
    QWindowSystemInterface::handleWindowActivated(nullptr, Qt::OtherFocusReason);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void RemoteControl::resizeWindow(const QSize &size)
{
    // Without a window manager the display applies the new size at once; the window
    // hears of it through the platform, which the wait lets in.
    const QSize granted = size.expandedTo(m_window.minimumSize());
    m_window.resize(granted);
    static_cast<void>(QTest::qWaitFor([&] { return m_window.size() == granted; }));
}

void RemoteControl::maximizeWindow()
{
    // As the window manager tells of its title bar's button; without one the platform
    // applies the state at once.
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    static_cast<void>(QTest::qWaitFor([&] { return m_window.isMaximized(); }));
}

void RemoteControl::pressKeys(const QStringList &keys)
{
    for (const QString &name : keys) {
        const QKeyCombination combination = QKeySequence::fromString(name, QKeySequence::PortableText)[0];
        // As the platform delivers a key: to the window, whose shortcuts, popup and
        // focused control then take it in turn. A media key types no character, which
        // keyClick would look up and fail on.
        clickInto(keyWindow(), [combination](QWindow *window) {
            if (isMediaKey(combination.key()))
                QTest::sendKeyEvent(QTest::Click, window, combination.key(), QString(), combination.keyboardModifiers());
            else
                QTest::keyClick(window, combination.key(), combination.keyboardModifiers());
        });
    }
}

void RemoteControl::typeText(const QString &text)
{
    for (const QChar character : text) {
        clickInto(keyWindow(), [character](QWindow *window) {
            if (character.unicode() < 0x80)
                QTest::keyClick(window, char(character.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(character), Qt::NoModifier);
        });
    }
}

QWindow *RemoteControl::keyWindow() const { return focusedControl()->window()->windowHandle(); }

int RemoteControl::liveObjects()
{
    int objects = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        objects += 1 + int(window->findChildren<QObject *>().size());
    return objects + int(qApp->findChildren<QObject *>().size());
}

QJsonObject RemoteControl::state(const QJsonObject &request) const
{
    QJsonObject state;
    // The router exists once start-up has built the application.
    const bool started = m_window.findChild<ZelvantaApp *>() != nullptr;
    state.insert(QStringLiteral("started"), started);
    if (started) {
        state.insert(QStringLiteral("location"), appRouter().location());
        const Route *route = appRouter().matches().leaf();
        state.insert(QStringLiteral("route"), route ? route->name : QString());
        state.insert(QStringLiteral("playback"), describePlayback());
        state.insert(QStringLiteral("crash_keys"), describeCrashKeys());
        state.insert(QStringLiteral("picture"),
                     describePicture(m_window, request.value(QLatin1String("picture_lit")).toBool()));
    }
    state.insert(QStringLiteral("title"), m_window.windowTitle());
    state.insert(QStringLiteral("focus"), describe(focusedControl()));
    const QRect window = m_window.geometry();
    state.insert(QStringLiteral("window"), QJsonArray{window.x(), window.y(), window.width(), window.height()});
    const QRect framed = m_window.frameGeometry();
    state.insert(QStringLiteral("window_frame"), QJsonArray{framed.x(), framed.y(), framed.width(), framed.height()});
    state.insert(QStringLiteral("maximized"), m_window.isMaximized());
    if (const QScreen *screen = m_window.screen()) {
        const QRect available = screen->availableGeometry();
        state.insert(QStringLiteral("screen_available"),
                     QJsonArray{available.x(), available.y(), available.width(), available.height()});
    }
    state.insert(QStringLiteral("keyboard"), m_window.windowHandle() && QGuiApplication::focusWindow() == m_window.windowHandle());
    QJsonArray texts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            const QString text = widget->isVisible() ? shownText(widget) : QString();
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    state.insert(QStringLiteral("texts"), texts);
    if (request.value(QLatin1String("count_objects")).toBool())
        state.insert(QStringLiteral("objects"), liveObjects());
    state.insert(QStringLiteral("links"), QJsonArray::fromStringList(m_links.opened));
    state.insert(QStringLiteral("network_refused"), networkAttemptsRefused());
    const bool settled = AppActivity::settled(&m_window);
    state.insert(QStringLiteral("settled"), settled);
    if (!settled)
        state.insert(QStringLiteral("underway"), QJsonArray::fromStringList(AppActivity::underway(&m_window)));
    return state;
}

}
