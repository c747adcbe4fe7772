#include "PlayerMeasures.h"

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

constexpr double transportPlayButton = 56;
constexpr double transportMinGap = 4;
constexpr double pillMinHeight = 45;
constexpr double pillPaddingTop = 6;
constexpr double pillPaddingBottom = 2;
constexpr std::chrono::seconds seekKeyStep{10};

}

std::optional<PlayerSkipAmounts> playerSkipAmountsFor(MediaKind kind)
{
    using namespace std::chrono_literals;
    switch (kind) {
    case MediaKind::movie:
    case MediaKind::series:
        return PlayerSkipAmounts{-15s, 15s};
    case MediaKind::podcast:
        return PlayerSkipAmounts{-15s, 30s};
    default:
        return std::nullopt;
    }
}

double transportRowNaturalWidth(int buttons, double tapTarget)
{
    return transportPlayButton + std::max(0, buttons - 1) * tapTarget;
}

double transportRowGap(int buttons, double tapTarget, std::optional<double> width, double spacing)
{
    if (!width || !std::isfinite(*width) || buttons <= 1)
        return spacing;
    const double gap = (*width - transportRowNaturalWidth(buttons, tapTarget)) / (buttons - 1);
    return std::clamp(gap, transportMinGap, spacing);
}

double seekBarStep(std::chrono::microseconds duration, double fallback)
{
    if (duration.count() <= 0)
        return fallback;
    const double step = std::chrono::duration<double>(seekKeyStep) / std::chrono::duration<double>(duration);
    return std::min(1.0, step);
}

double seekBarFilled(std::chrono::microseconds position, std::chrono::microseconds duration)
{
    if (duration <= std::chrono::microseconds::zero())
        return 0.0;
    const auto elapsed = std::chrono::floor<std::chrono::seconds>(std::max(position, std::chrono::microseconds::zero()));
    return std::clamp(double(std::chrono::microseconds(elapsed).count()) / double(duration.count()), 0.0, 1.0);
}

double miniPlayerPillHeight(double tapTarget)
{
    if (std::isnan(tapTarget))
        return tapTarget;
    return pillMinHeight > tapTarget ? pillMinHeight : tapTarget;
}

double miniPlayerHeight(double tapTarget)
{
    return miniPlayerPillHeight(tapTarget) + pillPaddingTop + pillPaddingBottom;
}

}
