#include "SeekBarScrubScope.h"

#include <QWidget>

namespace zel {

SeekBarScrubScope::SeekBarScrubScope(QWidget *owner, std::function<void()> onScrubStart,
                                     std::function<void()> onScrubEnd,
                                     std::function<std::chrono::microseconds()> durationOf)
    : QObject(owner), m_onScrubStart(std::move(onScrubStart)), m_onScrubEnd(std::move(onScrubEnd)),
      m_durationOf(std::move(durationOf))
{
}

SeekBarScrubScope *SeekBarScrubScope::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *scope = w->findChild<SeekBarScrubScope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

}
