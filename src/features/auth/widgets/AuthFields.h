#pragma once

#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassTextField.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

class QAction;

namespace zel {

struct AuthFieldTokens {
    static constexpr qreal outerRadius = 16;
    static constexpr qreal innerRadius = 4;
    static constexpr int gap = 2; // 1.5 on the design's grid, rounded to whole pixels
    static constexpr qreal glyphSize = 20;
    // Strong enough for a thin glyph to stand out from the field in either theme.
    static constexpr qreal glyphAlpha = 0.75;
    static constexpr int minHeight = 52;
    static constexpr qreal errorSize = 13;
    static constexpr int errorIndent = 4;
    static constexpr int errorGap = 6;
};

// A field of a group with what stands right under it (its error, a hint), so that each
// message reads as its own field's: between it and the next field.
struct AuthGroupField {
    AuthGroupField(GlassTextField *field, QList<QWidget *> below = {}) : field(field), below(std::move(below)) {}
    GlassTextField *field = nullptr;
    QList<QWidget *> below;
};

// Fields stacked as one block: the first has round top corners, the last round bottom
// corners, the joins between them nearly square. Return in a field moves to the next
// one (Up and Down leave a one-line field as the arrows move focus anywhere).
class AuthFieldGroup : public QWidget {
    Q_OBJECT
public:
    explicit AuthFieldGroup(QList<AuthGroupField> fields, QWidget *parent = nullptr);
    // The outline of field `index` of `count`.
    static GlassShape shapeFor(int index, int count);
};

// The leading glyph of a field, drawn in the text colour at 55 % of wherever it sits,
// taken again whenever the field paints (it is often built before it joins its theme).
class AuthFieldGlyph : public QObject {
    Q_OBJECT
public:
    // The glyph's button reads as the name given, or as the field it marks.
    static void attach(GlassTextField *field, GlassGlyph glyph, const QString &name = QString());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AuthFieldGlyph(GlassTextField *field, GlassGlyph glyph, const QString &name);
    void refresh();

    GlassTextField *m_field = nullptr;
    QAction *m_action = nullptr;
    GlassGlyph m_glyph{};
    QColor m_ink;
};

// A password field: the text is hidden until the trailing toggle shows it. Linux
// desktops have no password autofill service, so nothing is offered to one.
class ObscuredGlassTextField : public GlassTextField {
    Q_OBJECT
public:
    explicit ObscuredGlassTextField(const QString &placeholder, QWidget *parent = nullptr);
    bool isObscured() const { return echoMode() != QLineEdit::Normal; }
    // The show/hide control; checked while the text shows.
    QAction *toggleAction() const { return m_toggle; }

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void refreshIcon();

    QAction *m_toggle = nullptr;
    QColor m_ink;
    bool m_iconShows = false;
};

// The glyph as an icon in the given colour.
QIcon authGlyphIcon(GlassGlyph glyph, const QColor &colour, qreal size);

// A field's error under it, from an "auth." key (or a finished text); empty hides it.
// The error is also the field's accessible description, read out when it appears.
class AuthFieldError : public QWidget {
    Q_OBJECT
public:
    explicit AuthFieldError(QWidget *parent = nullptr);
    // The field the error is about (a field group sets it for the errors under its fields).
    void setField(QWidget *field) { m_field = field; }
    void setKey(const std::optional<QString> &key);
    void setMessage(const QString &message);
    QString text() const { return m_label->text(); }
    GlassLabel *label() const { return m_label; }

private:
    GlassLabel *m_label = nullptr;
    QPointer<QWidget> m_field;
};

}
