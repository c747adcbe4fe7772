#include "SectionFocusRegistry.h"

#include "base/ProcessServices.h"

namespace zel {

SectionFocusRegistry &SectionFocusRegistry::instance()
{
    return ProcessServices::get([] { return std::make_unique<SectionFocusRegistry>(); });
}

std::optional<QString> SectionFocusRegistry::rememberedItem(const QString &sectionId) const
{
    auto it = m_items.constFind(sectionId);
    return it == m_items.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> SectionFocusRegistry::rememberedSection(const QString &routeKey) const
{
    auto it = m_sections.constFind(routeKey);
    return it == m_sections.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void SectionFocusRegistry::clear()
{
    m_items.clear();
    m_sections.clear();
}

}
