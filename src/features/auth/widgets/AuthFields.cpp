/*
 * Builds the parts of the auth forms' text fields: stacked groups, leading glyphs, the show and
 * hide toggle, and error lines. A group shapes its fields, links Return from one to the next and
 * tells each error line which field it belongs to, so that a later setMessage() can describe the
 * error on that field too. Glyph and toggle icons use the theme's text colour, compared again on
 * each paint, so they follow a field that joins another theme.
 */
#include "AuthFields.h"

#include "core/l10n/ActiveLanguage.h"
#include "features/auth/data/AuthErrorText.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassSemantics.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/WidgetScope.h"
#include "platform/glass/ThemeColour.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

// A field draws each of its actions as a small button of its own, which readers know
// only by the name given here: the action's text.
void nameActionButtons(const QAction *action)
{
    // The buttons exist only once the action was added to a field, so call this after addAction(),
    // and again when the text changes. The field itself is also an associated object; the cast
    // skips it.
    for (QObject *object : action->associatedObjects())
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            button->setAccessibleName(action->text());
}

}

AuthFieldGroup::AuthFieldGroup(QList<AuthGroupField> fields, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AuthFieldTokens::gap);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        GlassTextField *field = fields[i].field;
        field->setShape(shapeFor(int(i), int(fields.size())));
        field->setMinimumHeight(AuthFieldTokens::minHeight);
        if (i + 1 < fields.size()) {
            GlassTextField *next = fields[i + 1].field;
            // `next` is the context object, so the link ends if that field is destroyed. The last
            // field gets no link, which leaves its Return free for the form to submit.
            connect(field, &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
        // The field and its messages without space between them: each message keeps its
        // own distance from the field.
        auto *entry = new QVBoxLayout;
        entry->setSpacing(0);
        entry->addWidget(field);
        for (QWidget *message : std::as_const(fields[i].below)) {
            if (auto *error = qobject_cast<AuthFieldError *>(message))
                error->setField(field);
            entry->addWidget(message);
        }
        // Adding the nested layout to the group's own makes the group the parent of these widgets,
        // so those created without a parent are owned from here.
        column->addLayout(entry);
    }
}

GlassShape AuthFieldGroup::shapeFor(int index, int count)
{
    // With 3 fields, index 0 gives top 16 and bottom 4, index 1 gives 4 and 4, index 2 gives 4 and
    // 16. A single field is first and last at once and gets 16 on both ends.
    const qreal top = index == 0 ? AuthFieldTokens::outerRadius : AuthFieldTokens::innerRadius;
    const qreal bottom = index == count - 1 ? AuthFieldTokens::outerRadius : AuthFieldTokens::innerRadius;
    return GlassShape::verticalSuperellipse(top, bottom);
}

QIcon authGlyphIcon(GlassGlyph glyph, const QColor &colour, qreal size)
{
    const int side = qCeil(size);
    // A size of 20 gives 40 by 40 pixels at ratio 2, while painting still counts in units of 20;
    // this keeps the icon sharp on double-density screens.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassGlyphs::paint(painter, glyph, QRectF(0, 0, side, side), colour);
    return QIcon(pixmap);
}

void AuthFieldGlyph::attach(GlassTextField *field, GlassGlyph glyph, const QString &name)
{
    // The field is the parent and so the owner, which is why the pointer can be dropped.
    new AuthFieldGlyph(field, glyph, name);
}

AuthFieldGlyph::AuthFieldGlyph(GlassTextField *field, GlassGlyph glyph, const QString &name)
    : QObject(field), m_field(field), m_action(new QAction(field)), m_glyph(glyph)
{
    m_action->setText(name.isEmpty() ? field->accessibleName() : name);
    field->addAction(m_action, QLineEdit::LeadingPosition);
    nameActionButtons(m_action);
    field->installEventFilter(this);
    refresh();
}

void AuthFieldGlyph::refresh()
{
    const QColor ink = GlassTheme::withAlpha(GlassTheme::of(m_field).onSurface, AuthFieldTokens::glyphAlpha);
    // This runs on each paint, and a new icon asks for another paint, so an unchanged colour must
    // stop here. The initial invalid colour never matches, so the first call sets the icon.
    if (ink == m_ink)
        return;
    m_ink = ink;
    m_action->setIcon(authGlyphIcon(m_glyph, ink, AuthFieldTokens::glyphSize));
}

bool AuthFieldGlyph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field
        && (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange
            || event->type() == QEvent::Paint))
        refresh();
    return QObject::eventFilter(watched, event);
}

ObscuredGlassTextField::ObscuredGlassTextField(const QString &placeholder, QWidget *parent)
    : GlassTextField(placeholder, parent), m_toggle(new QAction(this))
{
    setEchoMode(QLineEdit::Password);
    m_toggle->setCheckable(true);
    addAction(m_toggle, QLineEdit::TrailingPosition);
    connect(m_toggle, &QAction::toggled, this, [this](bool shown) {
        setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        refresh();
    });
    refresh();
}

void ObscuredGlassTextField::refresh()
{
    const AppLocalizations &l10n = appLocalizations();
    const bool shown = m_toggle->isChecked();
    m_toggle->setText(shown ? l10n.authHidePassword : l10n.authShowPassword);
    m_toggle->setToolTip(m_toggle->text());
    nameActionButtons(m_toggle);
    refreshIcon();
}

void ObscuredGlassTextField::refreshIcon()
{
    const bool shown = m_toggle->isChecked();
    const QColor ink = GlassTheme::withAlpha(GlassTheme::of(this).onSurface, AuthFieldTokens::glyphAlpha);
    // The null test lets the first call through whatever the stored colour and flag hold.
    if (ink == m_ink && shown == m_iconShows && !m_toggle->icon().isNull())
        return;
    m_ink = ink;
    m_iconShows = shown;
    m_toggle->setIcon(authGlyphIcon(shown ? GlassGlyph::eyeSlash : GlassGlyph::eye, ink, AuthFieldTokens::glyphSize));
}

bool ObscuredGlassTextField::event(QEvent *event)
{
    // A scope change reads the localized names again as well; a paint needs only the icon checked.
    if (event->type() == WidgetScope::changeEventType())
        refresh();
    else if (event->type() == QEvent::Paint)
        refreshIcon();
    return GlassTextField::event(event);
}

AuthFieldError::AuthFieldError(QWidget *parent)
    : QWidget(parent), m_label(new GlassLabel(QString(), AuthFieldTokens::errorSize))
{
    m_label->setLines(GlassLabel::Lines::wrap);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(AuthFieldTokens::errorIndent, AuthFieldTokens::errorGap, 0, 0);
    box->addWidget(m_label);
    hide();
}

void AuthFieldError::setKey(const std::optional<QString> &key) { setMessage(key ? authErrorText(*key) : QString()); }

// With no error setKey() passes an empty text, which hides the line; the field's description is
// updated then too. Without a field, or after it was destroyed, only the label changes.
void AuthFieldError::setMessage(const QString &message)
{
    m_label->setText(message);
    ThemeColour::set(m_label, [](const GlassTheme &glass) { return glass.error(); });
    setVisible(!message.isEmpty());
    if (m_field)
        GlassSemantics::describeFieldError(m_field, message, m_label);
}

}
