/*
 * Links widgets to item ids through a dynamic property, so an id can sit on an instance of this
 * class or on another control. Lookups climb from a widget to the nearest id above it. An instance
 * is also a button around its child, whose activation keys and accessibility press run the same
 * callback.
 */
#include "SectionFocusItem.h"

#include "DpadKeys.h"
#include "FocusFrameOverlay.h"
#include "base/DynamicProperty.h"

#include <QVBoxLayout>

namespace zel {
namespace {

constexpr char itemProperty[] = "zel_section_item";
constexpr char chosenProperty[] = "zel_section_item_chosen";

}

SectionFocusItem::SectionFocusItem(const QString &id, QWidget *child, std::function<void()> onActivate,
                                   const QString &semanticLabel, QWidget *parent)
    : QWidget(parent), m_onActivate(std::move(onActivate)), m_semanticLabel(semanticLabel)
{
    GlassSemantics::install();
    // id() dereferences idOf() without a check and relies on this tag.
    tag(this, id);
    setObjectName(QStringLiteral("SectionFocusItem(%1)").arg(id));
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    FocusFrameOverlay::track(this, frameRadius);
}

void SectionFocusItem::tag(QWidget *widget, const QString &id)
{
    widget->setProperty(itemProperty, id);
}

std::optional<QString> SectionFocusItem::idOf(const QWidget *widget)
{
    const QVariant id = dynamicProperty(widget, itemProperty);
    // An invalid variant means the widget was never tagged, which differs from an id with empty
    // text.
    return id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
}

// Marks this item only; items marked earlier keep their mark.
void SectionFocusItem::markChosen(QWidget *item) { item->setProperty(chosenProperty, true); }

bool SectionFocusItem::isChosen(const QWidget *item) { return dynamicProperty(item, chosenProperty).toBool(); }

QWidget *SectionFocusItem::itemAround(const QWidget *widget)
{
    // The innermost tag wins: for a button in a tagged card in a tagged row, the result is the
    // card.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (dynamicProperty(w, itemProperty).isValid())
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QStringList SectionFocusItem::semanticsActions() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void SectionFocusItem::performSemanticsAction(const QString &name)
{
    if (name == QAccessibleActionInterface::pressAction() && m_onActivate)
        m_onActivate();
}

void SectionFocusItem::keyPressEvent(QKeyEvent *event)
{
    if (isDpadActivateKey(event)) {
        // Accepted even without a callback, so the key does not travel on to a parent widget.
        event->accept();
        if (m_onActivate)
            m_onActivate();
        return;
    }
    QWidget::keyPressEvent(event);
}

}
