/*
 * Floats a list of suggestions under a text field and moves keyboard focus between the two. The
 * controller's change signal leads to a rebuilt list or to none, and a chosen row goes through the
 * callback before the controller is cleared. An event filter on the whole application carries the
 * keys, the field's moves and the presses elsewhere into the same few methods. They share
 * m_dropdown, which is null whenever no list is open, so each of them checks it or replaces it.
 */
#include "SuggestOverlayHost.h"

#include "core/widgets/controls/AppListTile.h"
#include "features/explore/controllers/SuggestController.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zel {

using OverlayTokens = SuggestOverlayHostTokens;

SuggestOverlayHost::SuggestOverlayHost(SuggestController &controller, QLineEdit *field,
                                       std::function<void(const SuggestItem &)> onSelect, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_field(field), m_onSelect(std::move(onSelect))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    setFocusProxy(field);
    field->installEventFilter(this);
    // Rows and outside widgets are watched through the application, the field also directly. An
    // event for the field can thus pass eventFilter() twice, which does no harm: the second
    // FocusIn finds the list open and a second place() sets the same geometry.
    qApp->installEventFilter(this);
    connect(&m_controller, &ChangeNotifier::changed, this, &SuggestOverlayHost::suggestionsChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

SuggestOverlayHost::~SuggestOverlayHost()
{
    // The field goes after this, taking the focus along: nothing of this may answer then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(&m_controller, nullptr, this, nullptr);
    m_field->removeEventFilter(this);
    qApp->removeEventFilter(this);
    // The list is a child of the field's window, not of this widget, so it has to be deleted here.
    // If the window destroyed it earlier, the QPointer is null and the delete does nothing.
    delete m_dropdown;
}

QWidget *SuggestOverlayHost::dropdown() const { return m_dropdown; }

// The type decides first, and only media items go on to the kind table: a media item of kind
// "album" gets the library glyph, one of a kind the table lacks gets play.
GlassGlyph SuggestOverlayHost::glyphFor(const SuggestItem &item)
{
    switch (item.type) {
    case SuggestType::history:
        return GlassGlyph::timer;
    case SuggestType::person:
        return GlassGlyph::person;
    case SuggestType::genre:
        return GlassGlyph::playlist;
    case SuggestType::media:
        break;
    }
    static const QHash<QString, GlassGlyph> kinds{{QStringLiteral("track"), GlassGlyph::musicNote},
                                                  {QStringLiteral("album"), GlassGlyph::library},
                                                  {QStringLiteral("movie"), GlassGlyph::movie},
                                                  {QStringLiteral("series"), GlassGlyph::episodes},
                                                  {QStringLiteral("podcast"), GlassGlyph::lyrics}};
    return kinds.value(item.kind, GlassGlyph::play);
}

// An open list is rebuilt even when the focus is in one of its rows. With neither focus nor list,
// new suggestions stay unseen until the field gets the focus and eventFilter() opens the list.
void SuggestOverlayHost::suggestionsChanged()
{
    if (m_controller.suggestions().isEmpty())
        hide();
    else if (m_field->hasFocus() || m_dropdown)
        show();
}

// Builds the list anew each time instead of updating rows. This show() and hide() cover the
// QWidget functions of the same name and act on the list, not on the host itself.
void SuggestOverlayHost::show()
{
    QWidget *window = m_field->window();
    delete m_dropdown;
    m_dropdown = new GlassSurface(GlassShape::superellipse(OverlayTokens::radius), GlassStyle::filled, window);
    m_dropdown->setObjectName(QStringLiteral("explore-suggestions"));
    m_dropdown->setElevated(true);
    m_dropdown->setPadding(QMargins(0, OverlayTokens::verticalPadding, 0, OverlayTokens::verticalPadding));
    auto *rows = new QVBoxLayout(m_dropdown);
    rows->setSpacing(0);
    for (const SuggestItem &item : m_controller.suggestions()) {
        auto *row = new AppListTile(item.title, m_dropdown);
        // Gives names such as "2:album:7" for type value 2, kind "album" and id "7". Kind and id
        // go in with one call, so a "%3" inside the kind is not replaced by the id.
        row->setObjectName(QStringLiteral("%1:%2:%3").arg(int(item.type)).arg(item.kind, item.id));
        row->setSubtitle(item.subtitle);
        row->setLeadingGlyph(glyphFor(item), [](const GlassTheme &theme) {
            return GlassTheme::withAlpha(theme.onSurface, OverlayTokens::glyphAlpha);
        });
        // The row keeps its own copy of the item, since the loop's reference points into the
        // controller's list, which can change while the row exists.
        connect(row, &QAbstractButton::clicked, this, [this, item] { select(item); });
        rows->addWidget(row);
    }
    // Placed before it is shown, so that it first appears in its final position; raise() then puts
    // it above the window's other children.
    place();
    m_dropdown->show();
    m_dropdown->raise();
}

void SuggestOverlayHost::hide()
{
    if (!m_dropdown)
        return;
    m_dropdown->hide();
    // The call may come while a row is still handling its focus loss or click, so deletion waits
    // for the event loop. Clearing m_dropdown at once lets the other methods treat the list as
    // gone.
    m_dropdown->deleteLater();
    m_dropdown = nullptr;
}

void SuggestOverlayHost::place()
{
    if (!m_dropdown)
        return;
    // A field without a width yet gets the fallback width of 300.
    const int width = m_field->width() > 0 ? m_field->width() : OverlayTokens::fallbackWidth;
    // The list is positioned in window coordinates: for a field 40 high at (20, 100), the point
    // (0, 40 + 8) maps to (20, 148).
    const QPoint corner = m_field->mapTo(m_field->window(), QPoint(0, m_field->height() + OverlayTokens::gapBelowField));
    m_dropdown->setGeometry(corner.x(), corner.y(), width, m_dropdown->heightForWidth(width) > 0
                                                               ? m_dropdown->heightForWidth(width)
                                                               : m_dropdown->sizeHint().height());
}

void SuggestOverlayHost::select(const SuggestItem &item)
{
    // The chosen row goes away with the list: the focus goes back to the field first.
    m_field->setFocus(Qt::OtherFocusReason);
    const auto onSelect = m_onSelect;
    if (onSelect)
        onSelect(item);
    m_controller.clear();
}

QList<QWidget *> SuggestOverlayHost::rows() const
{
    // The list's own rows only: a row's focus frame lives beside it.
    if (!m_dropdown)
        return {};
    // Tiles come in the order show() created them, top to bottom, so moveByKey() can use an index
    // as a position.
    const QList<GlassListTile *> tiles = m_dropdown->findChildren<GlassListTile *>(Qt::FindDirectChildrenOnly);
    return {tiles.cbegin(), tiles.cend()};
}

void SuggestOverlayHost::focusChanged(QWidget *now)
{
    // A window that loses the keyboard has no focus widget: the list waits for it.
    if (m_dropdown && now && now != m_field && !m_dropdown->isAncestorOf(now))
        hide();
}

// An ignored key event travels on to the parents and passes the application filter again, so only
// delivery to the focus widget counts. The field gives up Down alone and keeps the other keys for
// editing; Return is not claimed in a row and reaches the row itself.
bool SuggestOverlayHost::claimsKey(QWidget *receiver, int key) const
{
    if (!m_dropdown || !m_dropdown->isVisible() || receiver != QApplication::focusWidget())
        return false;
    if (receiver == m_field)
        return key == Qt::Key_Down;
    if (!m_dropdown->isAncestorOf(receiver))
        return false;
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
           || key == Qt::Key_Escape;
}

bool SuggestOverlayHost::moveByKey(QWidget *receiver, int key)
{
    const QList<QWidget *> list = rows();
    if (list.isEmpty())
        return false;
    if (receiver == m_field) {
        list.first()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The index is -1 when the focus is on something in the list that is not a row: Up then leads
    // to the field and Down to row 0. With three rows, Down at index 2 fails 3 < 3 and leaves the
    // focus there, but the key still counts as used.
    const qsizetype at = list.indexOf(receiver);
    if (key == Qt::Key_Escape || (key == Qt::Key_Up && at <= 0))
        m_field->setFocus(Qt::OtherFocusReason);
    else if (key == Qt::Key_Up)
        list.at(at - 1)->setFocus(Qt::OtherFocusReason);
    else if (key == Qt::Key_Down && at + 1 < list.size())
        list.at(at + 1)->setFocus(Qt::OtherFocusReason);
    // Sideways and past the last row the focus stays in the list.
    return true;
}

bool SuggestOverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (key->modifiers() == Qt::NoModifier && claimsKey(receiver, key->key())) {
            // Qt sends ShortcutOverride before the key press. Accepting it keeps a shortcut on the
            // same key from firing, so the KeyPress arrives and does the move.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            return moveByKey(receiver, key->key());
        }
    }
    if (watched == m_field) {
        // Back from the list the field finds it still open.
        if (event->type() == QEvent::FocusIn && !m_controller.suggestions().isEmpty() && !m_dropdown)
            show();
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place();
    } else if (event->type() == QEvent::MouseButtonPress && m_dropdown) {
        // A press outside the field and the list hides it. Judged by position, since a
        // press the target ignores travels on to its parents.
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const auto covers = [at](const QWidget *widget) {
            return widget->isVisible() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(at);
        };
        // The press also passes through window objects that are not widgets, and these are
        // skipped. Hiding does not consume it: the widget under the pointer still gets its click.
        if (watched->isWidgetType() && !covers(m_field) && !covers(m_dropdown))
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

}
