/*
 * Takes a snapshot of libmpv's decode statistics, reading each property as text through m_reader.
 * Text that is missing or does not parse leaves its field unset, so an unknown value is not
 * mistaken for zero.
 */
#include "DecodeStatsSample.h"

#include <cmath>

namespace zel {

namespace {

std::optional<double> positiveRateOf(const std::optional<QString> &text)
{
    bool ok = false;
    const double value = text ? text->trimmed().toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> frameCountOf(const std::optional<QString> &text)
{
    bool ok = false;
    const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
    return ok ? std::optional(value) : std::nullopt;
}

}

DecodeStatsSample MpvDecodeStatsSource::read() const
{
    DecodeStatsSample sample;
    sample.decodedFps = positiveRateOf(m_reader("estimated-vf-fps"));
    sample.containerFps = positiveRateOf(m_reader("container-fps"));
    const std::optional<qint64> dropped = frameCountOf(m_reader("frame-drop-count"));
    const std::optional<qint64> decoderDropped = frameCountOf(m_reader("decoder-frame-drop-count"));
    // One readable counter is enough: 3 and nothing give 3.
    if (dropped || decoderDropped)
        sample.droppedFrames = dropped.value_or(0) + decoderDropped.value_or(0);
    if (std::optional<QString> hwdec = m_reader("hwdec-current"); hwdec && !hwdec->isEmpty())
        sample.hardwareDecoder = std::move(hwdec);
    return sample;
}

}
