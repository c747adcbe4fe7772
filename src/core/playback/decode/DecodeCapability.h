#pragma once

#include "core/playback/data/PlaybackVariant.h"

#include <memory>

namespace zel {

// How well this machine is expected to decode a variant; the order is part of the
// format.
enum class Playability { smooth, unknown, avoided };

// Rates variants for the variant choice and the quality step-down.
class DecodeCapability {
public:
    virtual ~DecodeCapability() = default;
    virtual Playability decodeOf(const PlaybackVariant &variant) const = 0;
};

// The device's own rating: avoided when the variant's decode class recently struggled
// here (the process struggle store, looked up at each rating); smooth only for 8-bit
// H.264 up to 1080 lines; unknown otherwise.
class NativeDecodeCapability final : public DecodeCapability {
public:
    Playability decodeOf(const PlaybackVariant &variant) const override;
};

// The native capability over the process struggle store.
std::unique_ptr<DecodeCapability> createDeviceDecodeCapability();

// The process capability, created on first use. Tests install their own with
// setDeviceDecodeCapability and pass nullptr to restore the default.
const DecodeCapability &deviceDecodeCapability();
void setDeviceDecodeCapability(const DecodeCapability *capability);

}
