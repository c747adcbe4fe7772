#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

// One reading of the player's decode statistics; every field may be missing.
struct DecodeStatsSample {
    std::optional<double> decodedFps;   // "estimated-vf-fps"
    std::optional<double> containerFps; // "container-fps"
    std::optional<qint64> droppedFrames; // "frame-drop-count" + "decoder-frame-drop-count"
    std::optional<QString> hardwareDecoder; // "hwdec-current"

    bool hasNoStatistics() const { return !decodedFps && !containerFps && !droppedFrames; }
};

// Reads a sample through a property reader (libmpv's properties as text, none when the
// player has no value). Frame rates count only when finite and positive; the two drop
// counters add up, a missing one counting as 0.
class MpvDecodeStatsSource {
public:
    using PropertyReader = std::function<std::optional<QString>(const QByteArray &name)>;

    explicit MpvDecodeStatsSource(PropertyReader reader) : m_reader(std::move(reader)) {}

    DecodeStatsSample read() const;

private:
    PropertyReader m_reader;
};

}
