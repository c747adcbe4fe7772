#include "PlaybackEngine.h"

#include <algorithm>
#include <cmath>

namespace zel {

PlaybackEngine::PlaybackEngine(QObject *parent) : QObject(parent) {}

std::optional<double> PlaybackEngine::clampSpeed(double rate)
{
    if (std::isnan(rate))
        return std::nullopt;
    return std::clamp(rate, minSpeed, maxSpeed);
}

std::optional<double> PlaybackEngine::clampVolume(double level)
{
    if (std::isnan(level))
        return std::nullopt;
    return std::clamp(level, 0.0, 1.0);
}

}
