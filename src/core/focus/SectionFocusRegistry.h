#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace zel {

// What D-pad focus remembers for the life of the process: the last item of each
// section, and the last section of each page (by route key). No size limit: the
// number of sections and pages is fixed by the application.
class SectionFocusRegistry {
public:
    static SectionFocusRegistry &instance();

    void remember(const QString &sectionId, const QString &itemId) { m_items.insert(sectionId, itemId); }
    void rememberSection(const QString &routeKey, const QString &sectionId) { m_sections.insert(routeKey, sectionId); }
    std::optional<QString> rememberedItem(const QString &sectionId) const;
    std::optional<QString> rememberedSection(const QString &routeKey) const;
    // A page visited anew opens at its start: its last section is no longer where it
    // takes the focus back to.
    void forgetSection(const QString &routeKey) { m_sections.remove(routeKey); }

    // Test seam: forgets everything.
    void clear();

private:
    QHash<QString, QString> m_items;
    QHash<QString, QString> m_sections;
};

}
