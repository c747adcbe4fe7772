#pragma once

#include "base/ChangeNotifier.h"
#include "core/library/LibraryEntry.h"
#include "core/playback/Generation.h"
#include "features/auth/data/Profile.h"
#include "features/library/data/LibraryCriteria.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

namespace zel {

// The rows of one library section for the active profile, with loading and error
// state. Only the newest load shows: a refresh or a profile switch during a slow load
// makes the older result void. Nothing is announced after dispose().
class LibraryController : public ChangeNotifier {
    Q_OBJECT
public:
    // The profile whose rules hide what it may not see; nothing for a guest.
    using ProfileResolver = std::function<QCoro::Task<std::optional<Profile>>()>;

    static inline const QString kGenericError = QStringLiteral("library.error.generic");

    // Follows the active profile: a switch loads the section again for the new one.
    explicit LibraryController(ProfileResolver resolveProfile = {}, QObject *parent = nullptr);

    const LibraryCriteria &criteria() const { return m_criteria; }
    const QList<LibraryEntry> &entries() const { return m_entries; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &errorKey() const { return m_errorKey; }

    // Loads the list of these criteria; criteria equal to the current ones load nothing.
    QCoro::Task<void> applyCriteria(LibraryCriteria criteria);
    // Loads the current criteria again; the old rows stay until the new ones arrive.
    QCoro::Task<void> refresh();
    void dispose();

private:
    QCoro::Task<void> load();
    void notify();

    ProfileResolver m_resolveProfile;
    LibraryCriteria m_criteria;
    QList<LibraryEntry> m_entries;
    bool m_loading = false;
    std::optional<QString> m_errorKey;
    bool m_disposed = false;
    GenerationCounter m_generation;
};

}
