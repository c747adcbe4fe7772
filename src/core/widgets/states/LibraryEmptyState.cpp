/*
 * Lays out the placeholder for an empty list as a column of icon, title, message and optional
 * button. Everything is built once in the constructor, and no setter changes it later. An outer
 * row centres the column horizontally, while stretches inside the column centre its contents
 * vertically.
 */
#include "LibraryEmptyState.h"

#include "core/widgets/buttons/AppButton.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

namespace {

class LibraryEmptyIcon final : public QWidget {
public:
    LibraryEmptyIcon(GlassGlyph glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph)
    {
        // Rounded up so that a fractional icon size would not be cut off by the whole-pixel
        // widget.
        const int side = qCeil(LibraryEmptyStateTokens::iconSize);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is taken from the theme at each paint, so a repaint picks up the theme then
        // in force.
        GlassGlyphs::paint(painter, m_glyph, rect(),
                           GlassTheme::withAlpha(GlassTheme::of(this).onSurface, LibraryEmptyStateTokens::iconAlpha));
    }

private:
    GlassGlyph m_glyph{};
};

}

LibraryEmptyState::LibraryEmptyState(GlassGlyph icon, const QString &title, const QString &message,
                                     LibraryEmptyStateAction action, QWidget *parent)
    : QWidget(parent)
{
    using Tokens = LibraryEmptyStateTokens;
    // The column takes its natural width, at most 420, centred in whatever the list
    // gives; stretches rather than alignment, so that its height is asked for the
    // width it really gets and its wrapped text and button fit.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(this);
    // At the full 420 the side padding of 32 leaves 356 for the wrapped title and message.
    column->setMaximumWidth(Tokens::maxWidth);
    outer->addStretch();
    outer->addWidget(column);
    outer->addStretch();

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(Tokens::paddingHorizontal, Tokens::paddingVertical, Tokens::paddingHorizontal,
                               Tokens::paddingVertical);
    layout->setSpacing(0);
    // Pairs with the stretch at the end: the two share any spare height equally, which keeps the
    // contents in the middle.
    layout->addStretch();
    layout->addWidget(new LibraryEmptyIcon(icon, column), 0, Qt::AlignHCenter);
    layout->addSpacing(Tokens::gapAfterIcon);
    auto *titleLabel = new GlassLabel(title, Tokens::titleSize, QFont::Bold, column);
    titleLabel->setObjectName(QStringLiteral("library-empty:title"));
    titleLabel->setLines(GlassLabel::Lines::wrap);
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    layout->addSpacing(Tokens::gapAfterTitle);
    auto *messageLabel = new GlassLabel(message, Tokens::messageSize, QFont::Normal, column);
    messageLabel->setObjectName(QStringLiteral("library-empty:message"));
    messageLabel->setLines(GlassLabel::Lines::wrap);
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setAlpha(Tokens::messageAlpha);
    layout->addWidget(messageLabel);

    // A label without a callback, or the reverse, builds no button and no gap before it, and
    // m_action stays null, so users of actionButton() must check it.
    if (!action.label.isEmpty() && action.onPressed) {
        layout->addSpacing(Tokens::gapBeforeAction);
        m_action = new AppButton(action.label, column);
        m_action->setObjectName(QStringLiteral("library-empty:action"));
        m_action->setSize(AppButtonSize::regular);
        m_action->setStyle(action.prominent ? AppButtonStyle::primary : AppButtonStyle::secondary);
        if (action.icon != GlassGlyph::none)
            m_action->setLeadingGlyph(action.icon);
        m_action->setFixedWidth(Tokens::actionWidth);
        m_action->setOnPressed(std::move(action.onPressed));
        layout->addWidget(m_action, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
}

}
