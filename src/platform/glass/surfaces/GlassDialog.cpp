/*
 * Lays out and paints an alert, and centres it in the window. The constructor stacks the text
 * block over the actions; a click on an action runs its callback and closes the enclosing overlay
 * with the action's value. Colours are looked up from the theme at each paint, so nothing here
 * stores them. GlassDialogEntry computes the panel's place from the size the dialog reports.
 */
#include "GlassDialog.h"

#include "platform/glass/controls/GlassButtonBase.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = GlassDialogTokens;

// One action of the dialog. It keeps its own copy of the action, so the callback and the value
// live as long as the button.
class ActionButton final : public GlassButtonBase {
public:
    ActionButton(GlassDialogAction action, QWidget *parent) : GlassButtonBase(parent), m_action(std::move(action))
    {
        setText(m_action.label);
        // The callback runs first, while the overlay has not yet been told to close; the value is
        // handed over afterwards. A callback must therefore leave this button alive, because its
        // members are read again after it returns.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_action.onPressed)
                m_action.onPressed();
            GlassOverlayEntry::closeEnclosing(this, m_action.value);
        });
    }

    QSize sizeHint() const override { return {80, Tokens::actionHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const GlassTheme theme = GlassTheme::of(this);
        // Focus shows as the focus frame round the action, which its owner draws.
        if (isDown())
            painter.fillRect(rect(), GlassTheme::withAlpha(theme.onSurface, Tokens::actionPressedAlpha));
        const QColor colour = m_action.destructive ? theme.destructive : theme.accent;
        const QFont font = GlassText::font(this, TextScale::scaled(this, Tokens::actionSize),
                                           m_action.isDefault ? QFont::DemiBold : QFont::Normal);
        // The label shrinks instead of being elided, so a long action name stays readable in full,
        // with 8 pixels kept free on either side.
        GlassText::drawLine(painter, rect().adjusted(8, 0, -8, 0), text(), font, colour, Qt::AlignCenter,
                            layoutDirection(), GlassText::Fit::scaleDown);
    }

private:
    GlassDialogAction m_action;
};

// A line one pixel thick. Only the thickness is fixed, so the layout stretches it along the other
// axis.
class Divider final : public QWidget {
public:
    Divider(Qt::Orientation orientation, QWidget *parent) : QWidget(parent)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), GlassTheme::withAlpha(GlassTheme::of(this).onSurface, Tokens::dividerAlpha));
    }
};

}

GlassDialog::GlassDialog(const QString &title, const QString &message, QList<GlassDialogAction> actions, int width,
                         QWidget *parent)
    : QWidget(parent), m_width(width)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(Tokens::padding, Tokens::padding, Tokens::padding, Tokens::padding);
    m_bodyLayout->setSpacing(Tokens::titleGap);
    m_title = new GlassLabel(title, Tokens::titleSize, QFont::DemiBold, body);
    m_message = new GlassLabel(message, Tokens::messageSize, QFont::Normal, body);
    m_message->setAlpha(Tokens::messageAlpha);
    for (GlassLabel *label : {m_title, m_message}) {
        label->setLines(GlassLabel::Lines::wrap);
        label->setAlignment(Qt::AlignHCenter);
        // Wrapped where the dialog's width wraps it: a label's height follows the width
        // it asks for, and a line that would fit a wider label is two lines here.
        label->setMaximumWidth(width - 2 * Tokens::padding);
        m_bodyLayout->addWidget(label);
    }
    // Hidden labels take no room in the layout, nor the gap beside them, so a dialog without a
    // title starts directly with its message.
    m_title->setVisible(!title.isEmpty());
    m_message->setVisible(!message.isEmpty());
    outer->addWidget(body);

    if (!actions.isEmpty()) {
        outer->addWidget(new Divider(Qt::Horizontal, this));
        // Exactly two actions share a row; one, or three and more, are stacked. The dividers
        // follow the same choice: upright between neighbours in a row, level between stacked ones.
        const bool sideBySide = actions.size() == 2;
        auto *row = new QWidget(this);
        QBoxLayout *rowLayout = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout(row))
                                           : static_cast<QBoxLayout *>(new QVBoxLayout(row));
        rowLayout->setContentsMargins(Tokens::actionInset, Tokens::actionInset, Tokens::actionInset, Tokens::actionInset);
        rowLayout->setSpacing(0);
        for (int i = 0; i < actions.size(); ++i) {
            if (i > 0)
                rowLayout->addWidget(new Divider(sideBySide ? Qt::Vertical : Qt::Horizontal, row));
            auto *button = new ActionButton(actions.at(i), row);
            m_buttons.append(button);
            // The equal stretch splits a row evenly between the two buttons, whatever the length
            // of their labels.
            rowLayout->addWidget(button, 1);
        }
        outer->addWidget(row);
    }
    setFixedWidth(m_width);
}

// The title stays, and the new widget goes below the hidden message. The layout makes it a child
// of the dialog's body, which then owns it. A second call adds another widget and does not replace
// the first.
void GlassDialog::setBody(QWidget *body)
{
    m_message->hide();
    m_bodyLayout->addWidget(body);
}

// The height comes from the layout at the fixed width, because wrapped text makes it depend on the
// width.
QSize GlassDialog::sizeHint() const
{
    return {m_width, heightForWidth(m_width)};
}

void GlassDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassTheme theme = GlassTheme::of(this);
    // Changes only this local copy, so the dialog gets the richer surface while the provided theme
    // keeps its quality.
    theme.quality = GlassQuality::standard;
    GlassPainter::paintElevated(painter, rect(), GlassShape::superellipse(Tokens::radius), theme);
}

GlassDialogEntry::GlassDialogEntry(QWidget *panel, Options options) : GlassOverlayEntry(panel, options) {}

// The width is settled first, since the height is asked for at that width. Both are capped at the
// area: a dialog of 280 by 200 in 1000 by 800 lands at 360, 300.
QRect GlassDialogEntry::panelGeometry(const QSize &area) const
{
    QWidget *dialog = panel();
    const int width = std::min(area.width(), dialog->sizeHint().width());
    const int height = std::min(area.height(), dialog->hasHeightForWidth() ? dialog->heightForWidth(width)
                                                                             : dialog->sizeHint().height());
    return {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
}

}
