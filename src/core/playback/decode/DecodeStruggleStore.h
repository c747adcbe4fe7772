#pragma once

#include "core/cache/OrderedMap.h"

#include <QDateTime>
#include <QString>
#include <chrono>

namespace zel {

// The decode classes (see decodeClassKeyOf) that recently struggled on this machine and
// stepped down successfully, so that the variant choice avoids them for a while. Kept
// in the preferences store under preferenceKey as a JSON object text mapping each key
// to the time it was remembered (milliseconds since the epoch). Times come from the app
// clock.
//
// The stored record is read once, on first use. The preferences store serves reads
// from memory, so the read is synchronous and nothing can interleave with it.
class DecodeStruggleStore {
public:
    static constexpr const char *preferenceKey = "playback.decode_struggles";
    static constexpr std::chrono::days lifetime{14};
    // The oldest remembered keys go first beyond this.
    static constexpr qsizetype capacity = 16;

    void ensureLoaded();
    // False for a key remembered lifetime ago or more, which is dropped on that read.
    bool isAvoided(const QString &key);
    // The key becomes the newest entry, remembered now.
    void remember(const QString &key);
    void forget(const QString &key);

private:
    bool isExpired(const QDateTime &rememberedAt) const;
    void dropExpired();
    void save();

    bool m_loaded = false;
    OrderedMap<QString, QDateTime> m_entries;
};

// The process store, created on first use. Tests install their own with
// setDecodeStruggleStore and pass nullptr to restore the default.
DecodeStruggleStore &decodeStruggleStore();
void setDecodeStruggleStore(DecodeStruggleStore *store);

}
