/*
 * Keeps three maps of plain strings: items by section, and sections and controls by route key. A
 * route key is in at most one of the last two, because writing to either first removes it from the
 * other. Stored ids are not checked against live widgets, so callers must expect ones that no
 * longer exist.
 */
#include "SectionFocusRegistry.h"

#include "base/ProcessServices.h"

namespace zel {
namespace {

std::optional<QString> valueIn(const QHash<QString, QString> &memory, const QString &key)
{
    auto it = memory.constFind(key);
    // A missing key gives nullopt, which value() would blur with a stored empty string.
    return it == memory.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

}

SectionFocusRegistry &SectionFocusRegistry::instance()
{
    return ProcessServices::get([] { return std::make_unique<SectionFocusRegistry>(); });
}

void SectionFocusRegistry::rememberSection(const QString &routeKey, const QString &sectionId)
{
    m_controls.remove(routeKey);
    m_sections.insert(routeKey, sectionId);
}

void SectionFocusRegistry::rememberControl(const QString &routeKey, const QString &controlKey)
{
    m_sections.remove(routeKey);
    m_controls.insert(routeKey, controlKey);
}

void SectionFocusRegistry::forgetPlace(const QString &routeKey)
{
    // The items stay, so each section still knows its last one.
    m_sections.remove(routeKey);
    m_controls.remove(routeKey);
}

std::optional<QString> SectionFocusRegistry::rememberedItem(const QString &sectionId) const { return valueIn(m_items, sectionId); }

std::optional<QString> SectionFocusRegistry::rememberedSection(const QString &routeKey) const { return valueIn(m_sections, routeKey); }

std::optional<QString> SectionFocusRegistry::rememberedControl(const QString &routeKey) const { return valueIn(m_controls, routeKey); }

void SectionFocusRegistry::clear()
{
    m_controls.clear();
    m_items.clear();
    m_sections.clear();
}

}
