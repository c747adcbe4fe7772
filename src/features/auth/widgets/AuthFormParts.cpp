/*
 * Supplies the small widgets that auth forms are put together from: main button, divider with a
 * word, password length row, link line and error banner. The divider and the length row paint
 * themselves and read theme, scaled font and localized text anew on every paint; the others build
 * on ready-made controls. Changing state comes in through setState(), setPassword() and show(),
 * which turn their input into what is visible.
 */
#include "AuthFormParts.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "features/auth/data/AuthErrorText.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/ThemeColour.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPainter>

namespace zel {

using PartTokens = AuthFormPartsTokens;

AuthPrimaryButton::AuthPrimaryButton(const QString &label, std::function<void()> onTap, QWidget *parent)
    : AppButton(label, parent), m_onTap(std::move(onTap))
{
    setStyle(AppButtonStyle::primary);
    setSize(AppButtonSize::large);
    setExpand(true);
    // Its natural width where nothing bounds it; a form stretches it further.
    setMinWidth(PartTokens::primaryMinWidth);
    // The handler is given to the button only inside setState(), so without this first call a tap
    // would do nothing.
    setState(false, true);
}

void AuthPrimaryButton::setState(bool loading, bool enabled)
{
    setLoading(loading);
    // Disabling takes the handler off the button while m_onTap keeps it, so a later
    // setState(false, true) can put it back.
    setOnPressed(enabled ? m_onTap : nullptr);
}

AuthOrDivider::AuthOrDivider(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(qCeil(GlassText::lineHeight(GlassText::font(this, PartTokens::dividerTextSize, QFont::Normal))));
}

void AuthOrDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassTheme theme = GlassTheme::of(this);
    const QColor ink = GlassTheme::withAlpha(theme.onSurface, PartTokens::dividerAlpha);
    const QFont font = GlassText::font(this, TextScale::scaled(this, PartTokens::dividerTextSize), QFont::Normal);
    const QString word = appLocalizations().authOr;
    const qreal wordWidth = GlassText::width(font, word) + 2 * PartTokens::dividerGap;
    const qreal middle = height() / 2.0;
    // wordWidth already holds the gaps on both sides. If it is 50 in a width of 300, each line is
    // (300 - 50) / 2 = 125 long: 0 to 125 and 175 to 300. For a word wider than the widget, the
    // max keeps the length at 0 instead of negative.
    const qreal sideWidth = std::max<qreal>(0, (width() - wordWidth) / 2);
    painter.setPen(QPen(GlassTheme::withAlpha(theme.onSurface, 0.2), PartTokens::dividerThickness));
    painter.drawLine(QPointF(0, middle), QPointF(sideWidth, middle));
    painter.drawLine(QPointF(width() - sideWidth, middle), QPointF(width(), middle));
    GlassText::drawLine(painter, QRectF(sideWidth, 0, wordWidth, height()), word, font, ink, Qt::AlignCenter,
                        layoutDirection());
}

AuthPasswordRequirementRow::AuthPasswordRequirementRow(QWidget *parent) : QWidget(parent)
{
    GlassSemantics::install();
}

void AuthPasswordRequirementRow::setPassword(const QString &password)
{
    // size() counts UTF-16 units, so one emoji can count as two. Only crossing the limit gets past
    // the test below, so further typing neither repaints nor notifies readers again.
    const bool met = password.size() >= PartTokens::requirementLength;
    if (met == m_met)
        return;
    m_met = met;
    update();
    GlassSemantics::notifyChanged(this);
}

QString AuthPasswordRequirementRow::text() const
{
    const AppLocalizations &l10n = appLocalizations();
    // The number comes from the constant that setPassword() tests, so the text and the rule cannot
    // drift apart.
    return l10n.authPasswordRequirement(localizeDigits(QString::number(PartTokens::requirementLength), l10n));
}

QColor AuthPasswordRequirementRow::colour() const
{
    const GlassTheme theme = GlassTheme::of(this);
    return m_met ? theme.success : GlassTheme::withAlpha(theme.onSurface, PartTokens::mutedAlpha);
}

QAccessible::State AuthPasswordRequirementRow::semanticsState() const
{
    QAccessible::State state;
    // On screen only the mark and its colour tell whether the rule is met, so readers get it as a
    // checked state.
    state.checkable = true;
    state.checked = m_met;
    return state;
}

QSize AuthPasswordRequirementRow::sizeHint() const
{
    const QFont font = GlassText::font(this, TextScale::scaled(this, PartTokens::requirementTextSize), QFont::Normal);
    // The taller of text and glyph sets the height. paintEvent() lays out with the same indent,
    // glyph and gap, so change both together or the text may no longer fit.
    const int line = std::max(qCeil(GlassText::lineHeight(font)), qCeil(PartTokens::requirementGlyph));
    return {PartTokens::requirementIndent + qCeil(PartTokens::requirementGlyph) + PartTokens::requirementGap
                + qCeil(GlassText::width(font, text())),
            PartTokens::requirementTop + line};
}

void AuthPasswordRequirementRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = GlassText::font(this, TextScale::scaled(this, PartTokens::requirementTextSize), QFont::Normal);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF line(0, PartTokens::requirementTop, width(), height() - PartTokens::requirementTop);
    const qreal glyph = PartTokens::requirementGlyph;
    // Right-to-left is mirrored by hand. If indent, glyph and gap were 4, 16 and 6 in a width of
    // 300, the glyph would start at 4 and the text at 26; mirrored, the glyph starts at 300 - 4 -
    // 16 = 280 and the text box runs from 0 to 274.
    const qreal glyphX = rtl ? width() - PartTokens::requirementIndent - glyph : PartTokens::requirementIndent;
    const QRectF mark(glyphX, line.center().y() - glyph / 2, glyph, glyph);
    if (m_met) {
        GlassGlyphs::paint(painter, GlassGlyph::check, mark, colour());
    } else {
        painter.setPen(QPen(colour(), PartTokens::requirementPendingWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = PartTokens::requirementPendingInset;
        painter.drawEllipse(mark.adjusted(inset, inset, -inset, -inset));
    }
    const qreal textStart = PartTokens::requirementIndent + glyph + PartTokens::requirementGap;
    const QRectF textBox = rtl ? QRectF(0, line.top(), width() - textStart, line.height())
                               : QRectF(textStart, line.top(), width() - textStart, line.height());
    GlassText::drawLine(painter, textBox, text(), font, colour(), Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
}

AuthSwitchLine::AuthSwitchLine(const QString &prompt, const QString &actionLabel, std::function<void()> onAction,
                               QWidget *parent)
    : QWidget(parent), m_action(new AppTextButton(actionLabel))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretches at both ends centre the pair; with an empty prompt the link stands alone in
    // the middle.
    row->addStretch();
    if (!prompt.isEmpty()) {
        auto *label = new GlassLabel(prompt, PartTokens::bodySize);
        label->setAlpha(PartTokens::promptAlpha);
        row->addWidget(label);
    }
    m_action->setSize(AppButtonSize::regular);
    m_action->setOnPressed(std::move(onAction));
    row->addWidget(m_action);
    row->addStretch();
}

AuthErrorBanner::AuthErrorBanner(QWidget *parent) : QWidget(parent), m_label(new GlassLabel(QString(), PartTokens::bodySize))
{
    m_label->setLines(GlassLabel::Lines::wrap);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto *box = new QVBoxLayout(this);
    // The gap below is the banner's own margin, so it disappears together with a hidden banner.
    box->setContentsMargins(0, 0, 0, PartTokens::bannerGap);
    box->addWidget(m_label);
    setVisible(false);
}

void AuthErrorBanner::show(const std::optional<QString> &key, const std::optional<QString> &serverMessage)
{
    QString text;
    // A non-empty server message wins over the key, and an empty one falls back to it. With
    // neither, the text stays empty and the banner hides.
    if (serverMessage && !serverMessage->isEmpty())
        text = *serverMessage;
    else if (key)
        text = authErrorText(*key);
    m_label->setText(text);
    ThemeColour::set(m_label, [](const GlassTheme &glass) { return glass.error(); });
    setVisible(!text.isEmpty());
}

// isHidden() asks about the banner's own setting, so the text is also returned while the page
// around it is not yet on screen.
QString AuthErrorBanner::text() const { return isHidden() ? QString() : m_label->text(); }

}
