/*
 * Provides a grid of selectable avatars and a centred message with one action button. The grid
 * rebuilds its options whenever the selection is set, then positions them by hand, as it has no
 * layout object. Activating an option only calls the owner's callback; the ring and badge move
 * when the owner calls setSelected. heightForWidth and place do the same column arithmetic and
 * must be changed together, or the reserved height will not fit the rows.
 */
#include "ProfileFormWidgets.h"

#include "core/focus/MediaFocusable.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

using FormTokens = ProfileFormWidgetsTokens;

// The chosen picture's ring and its check badge at the bottom end corner.
class AvatarOptionRing : public QWidget {
public:
    explicit AvatarOptionRing(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Taken once, so the parent must already have its final size.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const GlassTheme theme = GlassTheme::of(this);
        const qreal half = FormTokens::ringWidth / 2;
        painter.setPen(QPen(theme.accent, FormTokens::ringWidth));
        // A pen is centred on its path, so the ellipse is drawn in by half the ring width, 1.5, to
        // keep the whole stroke inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
        const qreal badge = FormTokens::checkGlyph + 2 * FormTokens::checkPadding;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The badge is 16 + 2 * 2 = 20 across. On a 64 wide face it starts at 64 - 20 + 2 = 46, or
        // at -2 right to left.
        const qreal x = rtl ? -FormTokens::checkOutset : width() - badge + FormTokens::checkOutset;
        const QRectF box(x, height() - badge + FormTokens::checkOutset, badge, badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent);
        painter.drawEllipse(box);
        GlassGlyphs::paint(painter, GlassGlyph::check,
                           box.adjusted(FormTokens::checkPadding, FormTokens::checkPadding, -FormTokens::checkPadding,
                                        -FormTokens::checkPadding),
                           Qt::white);
    }
};

// One built-in picture, ringed and badged while chosen.
class AvatarOptionFace : public QWidget {
public:
    AvatarOptionFace(int index, bool chosen)
    {
        // Set before the children are made, as both copy their geometry from this size.
        setFixedSize(FormTokens::optionSize, FormTokens::optionSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *art = new ArtworkImage(this);
        art->setGeometry(rect());
        art->setSource(std::nullopt, profileAvatarSeed(index), MediaShape::circle, GlassGlyph::person);
        // Created after the picture, so it is stacked on top; the face owns it as its parent.
        if (chosen)
            new AvatarOptionRing(this);
    }
};

}

// Index 0 gives 101, 1 gives 138 and 9 gives 434. Changing either number changes the seed of
// pictures already chosen. The index is widened before multiplying, so the product cannot overflow
// an int.
qint64 profileAvatarSeed(int index) { return 37 * qint64(index) + 101; }

ProfileAvatarPicker::ProfileAvatarPicker(int selected, std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("profile-avatar-picker"));
    SectionFocusScope::attach(this, QStringLiteral("profile-avatar-picker"));
    setSelected(selected);
}

// Replaces all the options and does not call m_onSelect, so the owner can set a selection without
// hearing it back. An index outside 0 to 9 leaves none of them chosen.
void ProfileAvatarPicker::setSelected(int selected)
{
    m_selected = selected;
    // The name is copied because the focused option is about to be deleted; the new option with
    // the same name gets the focus below, so keyboard and remote users keep their place.
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    qDeleteAll(m_options);
    m_options.clear();
    for (int i = 0; i < FormTokens::optionCount; ++i) {
        auto *option = new MediaFocusable(this);
        option->setObjectName(QStringLiteral("profile-avatar-%1").arg(i));
        option->setRadius(FormTokens::optionRadius);
        option->setChild(new AvatarOptionFace(i, i == selected));
        option->setFixedSize(FormTokens::optionSize, FormTokens::optionSize);
        option->setSemanticLabel(appLocalizations().authAvatarOption(QString::number(i + 1)));
        option->setSelected(i == selected);
        option->setOnActivate([this, i] {
            if (m_onSelect)
                m_onSelect(i);
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        option->show();
        m_options << option;
        if (option->objectName() == focused)
            option->setFocus(Qt::OtherFocusReason);
    }
    place();
}

int ProfileAvatarPicker::heightForWidth(int width) const
{
    // The last option in a row needs no gap after it, so one gap is added to the width before
    // dividing. 376 gives 390 / 78 = 5 per row, 375 only 4. The minimum of 1 avoids dividing by
    // zero when the width is below one option.
    const int perRow = std::max(1, (width + FormTokens::optionGap) / (FormTokens::optionSize + FormTokens::optionGap));
    // Rounds up so a partly filled row counts: 4 per row gives (10 + 3) / 4 = 3 rows, 220 high.
    const int rows = (FormTokens::optionCount + perRow - 1) / perRow;
    return rows * FormTokens::optionSize + (rows - 1) * FormTokens::optionGap;
}

QSize ProfileAvatarPicker::sizeHint() const
{
    // Prefers two rows of five: 376 wide and 142 high.
    const int width = 5 * FormTokens::optionSize + 4 * FormTokens::optionGap;
    return {width, heightForWidth(width)};
}

void ProfileAvatarPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The number per row depends on the width, so every resize places the options again.
    place();
}

void ProfileAvatarPicker::place()
{
    const int step = FormTokens::optionSize + FormTokens::optionGap;
    const int perRow = std::max(1, (width() + FormTokens::optionGap) / step);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_options.size(); ++i) {
        const int column = i % perRow;
        // With 5 per row, option 6 is in column 1 of row 1: x is 78 and y is 78. Right to left in
        // a 376 width, x is 376 - 64 - 78 = 234.
        const int x = rtl ? width() - FormTokens::optionSize - column * step : column * step;
        m_options[i]->move(x, (i / perRow) * step);
    }
}

ProfileMessageState::ProfileMessageState(GlassGlyph glyph, const QString &title, const QString &message,
                                         const QString &actionLabel, std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(FormTokens::messagePadding, FormTokens::messagePadding, FormTokens::messagePadding,
                               FormTokens::messagePadding);
    column->setSpacing(0);
    // Matches the stretch at the end; together they centre the block vertically.
    column->addStretch();
    column->addWidget(new GlassGlyphView(glyph, FormTokens::messageIcon,
                                         [](const GlassTheme &theme) {
                                             return GlassTheme::withAlpha(theme.onSurface, FormTokens::messageIconAlpha);
                                         }),
                      0, Qt::AlignHCenter);
    column->addSpacing(FormTokens::messageGap);
    auto *titleLabel = new GlassLabel(title, FormTokens::messageTitleSize, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("profile-message-title"));
    titleLabel->setLines(GlassLabel::Lines::wrap);
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(titleLabel);
    // The gap belongs to the message, so without one the title is followed directly by the action
    // gap.
    if (!message.isEmpty()) {
        column->addSpacing(FormTokens::messageTextGap);
        auto *body = new GlassLabel(message, FormTokens::messageBodySize);
        body->setLines(GlassLabel::Lines::wrap);
        body->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        body->setAlpha(FormTokens::messageBodyAlpha);
        column->addWidget(body);
    }
    column->addSpacing(FormTokens::messageActionGap);
    auto *action = new AppButton(actionLabel);
    action->setObjectName(QStringLiteral("profile-message-action"));
    action->setStyle(AppButtonStyle::secondary);
    action->setMinWidth(FormTokens::messageActionWidth);
    action->setOnPressed(std::move(onAction));
    column->addWidget(action, 0, Qt::AlignHCenter);
    column->addStretch();
}

}
