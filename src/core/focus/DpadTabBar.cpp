/*
 * Wraps a content widget in a single focus stop whose arrow keys move a cursor apart from the
 * selection. Key, focus, size and modality changes all end in refresh(), which works out whether
 * the cursor shows and passes it to the presenter or the bar's own ring. Activation only reports
 * the cursor's slot through the callback; the selection changes when the owner calls
 * setSelectedIndex().
 */
#include "DpadTabBar.h"

#include "DpadKeys.h"
#include "FocusFrameOverlay.h"
#include "InputModality.h"
#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/painting/GlassPainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = DpadTabBarTokens;

// Lies over the content as a sibling, so it lets the mouse through to the tabs beneath it.
class CursorRing final : public QWidget {
public:
    explicit CursorRing(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("dpad-tab-bar-cursor"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        GlassPainter::paintInsideBorder(painter, rect(), GlassShape::rounded(Tokens::cursorRadius),
                                        GlassTheme::withAlpha(GlassTheme::of(this).onSurface, Tokens::cursorAlpha),
                                        Tokens::cursorBorder);
    }
};

}

DpadTabBar::DpadTabBar(int selectedIndex, int count, OnSelected onSelected, QWidget *content,
                       CursorPresenter presentCursor, QWidget *parent)
    : QWidget(parent),
      m_selected(selectedIndex),
      m_count(count),
      m_cursor(selectedIndex),
      m_onSelected(std::move(onSelected)),
      m_content(content),
      m_presentCursor(std::move(presentCursor))
{
    GlassSemantics::install();
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The ring exists only without a presenter; refresh() branches on the same condition, so
    // placeCursorRing() never meets a null ring.
    if (!m_presentCursor) {
        m_cursorRing = new CursorRing(this);
        m_cursorRing->hide();
    }
    FocusFrameOverlay::track(this, Tokens::frameRadius);
    // A switch between keys and pointer brings no focus event, so the cursor has to follow this
    // signal too.
    connect(&InputModality::instance(), &InputModality::changed, this, &DpadTabBar::refresh);
}

QString DpadTabBar::semanticsLabel() const
{
    if (!m_label.isEmpty())
        return m_label;
    return appLocalizations().isPersian() ? QStringLiteral("تب‌های ناوبری") : QStringLiteral("Navigation tabs");
}

void DpadTabBar::setSemanticLabel(const QString &label)
{
    m_label = label;
    GlassSemantics::notifyChanged(this);
}

void DpadTabBar::setSelectedIndex(int index)
{
    m_selected = index;
    m_cursor = index;
    refresh();
}

void DpadTabBar::setCount(int count)
{
    m_count = count;
    // Keeps the cursor on an existing slot: going from 5 tabs to 3 with the cursor at 4 moves it
    // to 2.
    if (m_cursor >= m_count)
        m_cursor = m_count - 1;
    refresh();
}

void DpadTabBar::refresh()
{
    m_focused = hasFocus() && InputModality::instance().isKeyDriven();
    if (m_presentCursor)
        m_presentCursor(m_focused ? std::optional<int>(m_cursor) : std::nullopt);
    else
        placeCursorRing();
}

void DpadTabBar::placeCursorRing()
{
    const bool shown = m_focused && m_count > 0;
    if (shown) {
        const qreal slotWidth = qreal(width()) / m_count;
        // Slots are counted from the left edge, so right-to-left mirrors the cursor. With width
        // 400, 4 tabs and cursor 1, the ring starts at 104 and is 92 wide; mirrored, it is slot 2
        // and starts at 204.
        const int slot = layoutDirection() == Qt::RightToLeft ? m_count - 1 - m_cursor : m_cursor;
        m_cursorRing->setGeometry(qRound(slot * slotWidth + Tokens::cursorInset), Tokens::cursorInset,
                                  qRound(slotWidth - 2 * Tokens::cursorInset), height() - 2 * Tokens::cursorInset);
        m_cursorRing->raise();
    }
    m_cursorRing->setVisible(shown);
}

bool DpadTabBar::event(QEvent *event)
{
    // Accepting the override keeps Left and Right from shortcuts, and tells DpadTraversalPolicy,
    // which probes with this event, to leave them to the bar. Up and Down are not claimed, so they
    // can move the focus out.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (readingStepForArrowIn(this, key->key()) && isPlainArrowKey(key)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        refresh();
    return QWidget::event(event);
}

void DpadTabBar::keyPressEvent(QKeyEvent *event)
{
    if (const auto step = readingStepForArrowIn(this, event->key()); step && isPlainArrowKey(event)) {
        // Stops at the ends without wrapping; the arrow is accepted even there, so it goes no
        // further.
        const int next = std::clamp(m_cursor + *step, 0, std::max(0, m_count - 1));
        if (next != m_cursor) {
            m_cursor = next;
            refresh();
        }
        event->accept();
        return;
    }
    if (isDpadActivateKey(event)) {
        if (m_cursor != m_selected && m_onSelected)
            m_onSelected(m_cursor);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DpadTabBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    refresh();
}

void DpadTabBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A cursor moved but not activated is dropped, so the bar starts from the selected tab when
    // focus returns.
    m_cursor = m_selected;
    refresh();
}

void DpadTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

}
