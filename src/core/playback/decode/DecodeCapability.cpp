/*
 * Rates a variant by recorded struggles first and by fixed H.264 limits second, and gives the
 * process one shared rating object, which an installed override replaces.
 */
#include "DecodeCapability.h"

#include "DecodeClass.h"
#include "DecodeStruggleStore.h"
#include "base/ProcessServices.h"

namespace zel {
namespace {

constexpr int smoothMaxBitDepth = 8;
constexpr int smoothMaxHeight = 1080;

const DecodeCapability *g_capability = nullptr;

}

Playability NativeDecodeCapability::decodeOf(const PlaybackVariant &variant) const
{
    // A variant without a codec has no key, skips the store and ends as unknown at the codec test
    // below.
    if (const auto key = decodeClassKeyOf(variant); key && decodeStruggleStore().isAvoided(*key))
        return Playability::avoided;
    if (variant.videoCodec != QStringLiteral("h264"))
        return Playability::unknown;
    // A missing depth does not rule out smooth; only a known one above 8, such as 10, does.
    if (variant.videoBitDepth && *variant.videoBitDepth > smoothMaxBitDepth)
        return Playability::unknown;
    const QString sizeClass = sizeClassOf(variant);
    if (sizeClass == u"u" || sizeClass == u"uhd")
        return Playability::unknown;
    if (variant.height && *variant.height > smoothMaxHeight)
        return Playability::unknown;
    return Playability::smooth;
}

std::unique_ptr<DecodeCapability> createDeviceDecodeCapability()
{
    return std::make_unique<NativeDecodeCapability>();
}

const DecodeCapability &deviceDecodeCapability()
{
    if (g_capability)
        return *g_capability;
    return ProcessServices::get([] { return createDeviceDecodeCapability(); });
}

// Only the pointer is kept, so the installed object must live until it is replaced or reset with
// nullptr.
void setDeviceDecodeCapability(const DecodeCapability *capability) { g_capability = capability; }

}
