#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace zel {

// What D-pad focus remembers for the life of the process: the last item of each
// section, and where each page (by route key) last had the focus: a section, or a
// control of the page outside any section (an account row, a form's button), named by
// its key among the page's controls. Each page remembers one of the two, the later.
// No size limit: the number of sections and pages is fixed by the application.
class SectionFocusRegistry {
public:
    static SectionFocusRegistry &instance();

    void remember(const QString &sectionId, const QString &itemId) { m_items.insert(sectionId, itemId); }
    void rememberSection(const QString &routeKey, const QString &sectionId);
    void rememberControl(const QString &routeKey, const QString &controlKey);
    std::optional<QString> rememberedItem(const QString &sectionId) const;
    std::optional<QString> rememberedSection(const QString &routeKey) const;
    std::optional<QString> rememberedControl(const QString &routeKey) const;
    // A page visited anew opens at its start: its last section or control is no longer
    // where it takes the focus back to.
    void forgetPlace(const QString &routeKey);

    // Test seam: forgets everything.
    void clear();

private:
    QHash<QString, QString> m_items;
    QHash<QString, QString> m_sections;
    QHash<QString, QString> m_controls;
};

}
