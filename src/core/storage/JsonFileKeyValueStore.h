#pragma once

#include "KeptApartKeys.h"
#include "KeyValueStore.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace zel {

// Preferences kept as one JSON object in a file. Changes made during one turn of the
// event loop are written together, through a temporary file that replaces the old one
// (a link at its path included, never its target), so a crash leaves either the old or
// the new contents. After each successful load and each successful write the file is
// copied (".last-good", atomically as well), so the copy holds the latest state. A file
// that is missing or unreadable (anything but a plain file within the size cap, or not a
// JSON object) is kept aside (".corrupt") rather than overwritten, and the store starts
// from the last good copy, or empty when there is none that reads.
class JsonFileKeyValueStore final : public QObject, public MemoryKeyValueStore {
    Q_OBJECT
public:
    enum class LoadOutcome { loaded, restoredFromLastGood, reset };
    // Far beyond the settings and the pages cached with them; a file past it is damage,
    // never read whole, and a store that would outgrow it is not written.
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

    explicit JsonFileKeyValueStore(QString path, QObject *parent = nullptr);
    ~JsonFileKeyValueStore() override;

    void setValue(const QString &key, const QJsonValue &value) override;
    void remove(const QString &key) override;
    // Written to the file at once, as one replacement of it.
    void writeMany(const QList<std::pair<QString, QJsonValue>> &changes) override;

    // Writes pending changes now; answers false when the file could not be written. The
    // changes stay pending then, and the next write (at the next change) tries them again.
    bool flush();
    const QString &path() const { return m_path; }
    QString lastGoodPath() const { return m_path + QStringLiteral(".last-good"); }
    // How the file read at construction: the user is told when it was not.
    LoadOutcome loadOutcome() const { return m_loadOutcome; }

    // Whether the kept copy is to replace what the store restored (the kept values, the
    // store's); without one it always is.
    using KeptCopyIsNewer = std::function<bool(const QJsonObject &kept, const QJsonObject &restored)>;
    // Keeps these keys in a second file as well, from now on. When the preferences file
    // was missing or unreadable at construction, their values come back from that file
    // first, over those of the last good copy, unless that copy is the newer one.
    void keepApart(const QStringList &keys, const QString &path, const KeptCopyIsNewer &isNewer = {});

    // The default location: "preferences.json" in the application's config folder.
    static QString defaultPath();

signals:
    // A write of changes failed; the old file is intact.
    void writeFailed();

private:
    void load();
    // The object in the file, or nothing when it is missing or cannot be read as one;
    // then anything at the path is set aside (".corrupt"). found: whether anything was there.
    static std::optional<QJsonObject> readRepairing(const QString &path, bool *found = nullptr);
    void scheduleWrite();
    void keepLastGoodCopy();

    QString m_path;
    LoadOutcome m_loadOutcome = LoadOutcome::loaded;
    bool m_foundFile = false;
    std::unique_ptr<KeptApartKeys> m_apart;
    QTimer m_writeTimer;
    bool m_dirty = false;
};

// Writes the process preferences now when they live in a file (not in tests' memory
// stores); answers false when the file could not be written.
bool flushAppPreferences();
// Calls told whenever a write of the process preferences fails (for as long as context
// lives); nothing for tests' memory stores.
void whenAppPreferencesWriteFails(QObject *context, std::function<void()> told);
// How the process preferences loaded (always "loaded" for tests' memory stores).
JsonFileKeyValueStore::LoadOutcome appPreferencesLoadOutcome();
// Keeps these keys of the process preferences apart ("kept-apart.json" beside them) when
// they live in a file; nothing for tests' memory stores.
void keepAppPreferencesApart(const QStringList &keys, const JsonFileKeyValueStore::KeptCopyIsNewer &isNewer = {});

}
