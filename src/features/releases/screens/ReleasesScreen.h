#pragma once

#include "features/releases/data/AppRelease.h"

#include <QSet>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class ReleaseActions;
class ReleasesController;

// The page of "/releases": the latest installers (this device's first, marked), then
// the older versions as entries that open to their installers. Refresh with the header
// button or F5.
class ReleasesScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ReleasesScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);
    ~ReleasesScreen() override;

    ReleasesController *controller() const { return m_controller; }
    // Where Back goes: "from" when it is a location inside the application, else settings.
    static QString backTarget(const std::optional<QString> &from);

private:
    void rebuild();
    QWidget *releaseList();
    QWidget *fileCard(const AppReleaseFile &file);
    QWidget *olderVersion(const AppReleaseVersion &version);
    void refresh();

    ReleasesController *m_controller = nullptr;
    std::unique_ptr<ReleaseActions> m_actions;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    QSet<QString> m_expanded;
};

}
