/*
 * Shows a short message in a box placed directly on the window and removes it after a timeout, on
 * its action button or when another one replaces it. The constructor builds the layout, reserves
 * room for the painted glyph and starts the timer before it places the box, whose height depends
 * on margins and text. These ways out meet in dismiss, which hides at once and deletes later.
 * Window resizes and direction or scope changes place the box again.
 */
#include "GlassToast.h"

#include "base/Clock.h"
#include "platform/glass/controls/GlassButtonBase.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/GlassSemantics.h"
#include "platform/glass/WidgetScope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zel {
namespace {

using Tokens = GlassToastTokens;
constexpr char toastObjectName[] = "glass-toast";

GlassGlyph glyphFor(GlassToastKind kind)
{
    switch (kind) {
    case GlassToastKind::success:
        return GlassGlyph::check;
    case GlassToastKind::error:
        return GlassGlyph::error;
    case GlassToastKind::info:
        break;
    }
    return GlassGlyph::info;
}

}

QPointer<GlassToast> GlassToast::show(QWidget *context, const QString &message, GlassToastOptions options)
{
    QWidget *window = context->window();
    if (GlassToast *old = current(window))
        old->dismiss();
    auto *toast = new GlassToast(window, message, std::move(options));
    // Qualified because the static show of this class hides the inherited one.
    toast->QWidget::show();
    toast->raise();
    GlassSemantics::announce(toast);
    return toast;
}

GlassToast *GlassToast::current(const QWidget *context)
{
    const auto toasts = context->window()->findChildren<GlassToast *>(QLatin1String(toastObjectName),
                                                                       Qt::FindDirectChildrenOnly);
    for (GlassToast *toast : toasts) {
        // A dismissed toast stays a child of the window until its deferred deletion runs, so
        // visibility tells the current one from those on their way out.
        if (toast->isVisible())
            return toast;
    }
    return nullptr;
}

GlassToast::GlassToast(QWidget *window, const QString &message, GlassToastOptions options)
    : QWidget(window), m_message(message), m_options(std::move(options)), m_timer(appClock().createTimer())
{
    GlassSemantics::install();
    setObjectName(QLatin1String(toastObjectName));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(Tokens::gap);
    m_label = new GlassLabel(message, Tokens::textSize, QFont::Medium, this);
    m_label->setLines(GlassLabel::Lines::wrap);
    layout->addWidget(m_label, 1);
    if (!m_options.actionLabel.isEmpty()) {
        auto *action = new GlassTextButton(m_options.actionLabel, this);
        action->setFontSize(Tokens::textSize);
        // The action runs first and may itself show another toast, which dismisses this one. The
        // object is still alive then, as deletion is deferred, and the dismiss below finds it
        // hidden and returns.
        connect(action, &QAbstractButton::clicked, this, [this] {
            if (m_options.action)
                m_options.action();
            dismiss();
        });
        layout->addWidget(action);
    }
    // Must come before place, which measures the height with these margins included.
    applyStyle();
    window->installEventFilter(this);
    connect(m_timer.get(), &ClockTimer::timeout, this, &GlassToast::dismiss);
    m_timer->start(m_options.duration);
    // Queued, so the flag drops only when control is back in the event loop. With the toast as
    // context object, the call is discarded if the toast is destroyed first.
    QMetaObject::invokeMethod(this, [this] { m_fresh = false; }, Qt::QueuedConnection);
    place();
}

GlassToast::~GlassToast() = default;

void GlassToast::dismiss()
{
    // Makes a repeated call harmless: dismissed is emitted once, although the timer, the button
    // and a replacing toast can all ask.
    if (!isVisible())
        return;
    m_timer->stop();
    hide();
    emit dismissed();
    deleteLater();
}

void GlassToast::applyStyle()
{
    // Layout margins are not mirrored: the glyph's room goes on the leading side.
    const int leading = Tokens::paddingHorizontal + int(Tokens::glyphSize) + Tokens::gap;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The leading room is 16 + 20 + 10 = 46, so the left and right margins are 46 and 16 in a
    // left-to-right layout, and 16 and 46 in a right-to-left one.
    layout()->setContentsMargins(rtl ? Tokens::paddingHorizontal : leading, Tokens::paddingVertical,
                                 rtl ? leading : Tokens::paddingHorizontal, Tokens::paddingVertical);
}

void GlassToast::place()
{
    const QWidget *window = parentWidget();
    // A window 1000 wide leaves 968, capped to 480, so x is 260; one 400 wide gives a box of 368
    // at x = 16. Below 32 the width stays at 0 instead of going negative.
    const int available = window->width() - 2 * Tokens::edgeMargin;
    const int width = std::max(0, std::min(Tokens::maxWidth, available));
    // The label wraps, so a narrower box needs more height; the plain size hint would not take
    // this width into account.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const int x = (window->width() - width) / 2;
    const int y = m_options.position == GlassToastPosition::top ? Tokens::edgeMargin
                                                                : window->height() - Tokens::edgeMargin - height;
    setGeometry(x, y, width, height);
}

void GlassToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const GlassTheme theme = GlassTheme::of(this);
    GlassPainter::paintElevated(painter, rect(), GlassShape::superellipse(Tokens::radius), theme);
    const QColor glyphColour = m_options.kind == GlassToastKind::error     ? theme.destructive
                               : m_options.kind == GlassToastKind::success ? theme.success
                                                                           : theme.onSurface;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The glyph is painted, not laid out, so it must land in the room applyStyle left. Right to
    // left in a box 480 wide, x is 480 - 16 - 20 = 444, and the content ends at 434, one gap
    // before it.
    const qreal x = rtl ? width() - Tokens::paddingHorizontal - Tokens::glyphSize : Tokens::paddingHorizontal;
    const QRectF box(x, (height() - Tokens::glyphSize) / 2, Tokens::glyphSize, Tokens::glyphSize);
    GlassGlyphs::paint(painter, glyphFor(m_options.kind), box, glyphColour);
}

bool GlassToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

bool GlassToast::event(QEvent *event)
{
    // A direction change swaps the margins, so they are set again before the box is measured.
    if (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::LayoutDirectionChange) {
        applyStyle();
        if (parentWidget())
            place();
    }
    return QWidget::event(event);
}

}
