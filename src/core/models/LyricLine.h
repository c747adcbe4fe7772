/*
 * Pairs a point in a track with its text, as a value that can be compared and hashed.
 */
#pragma once

#include <QHashFunctions>
#include <QString>
#include <chrono>

namespace zel {

// One timed line of synchronised lyrics.
class LyricLine {
public:
    LyricLine(std::chrono::microseconds time, QString text) : m_time(time), m_text(std::move(text)) {}

    // From the start of the track.
    std::chrono::microseconds time() const { return m_time; }
    const QString &text() const { return m_text; }

    bool operator==(const LyricLine &) const = default;

private:
    std::chrono::microseconds m_time{};
    QString m_text;
};

// Hashes the same two fields that equality compares, so equal lines get equal hashes.
inline size_t qHash(const LyricLine &line, size_t seed = 0)
{
    return qHashMulti(seed, qint64(line.time().count()), line.text());
}

}
