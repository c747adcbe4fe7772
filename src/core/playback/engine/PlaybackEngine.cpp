#include "PlaybackEngine.h"

#include "base/PendingWaits.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace zel {

PlaybackEngine::PlaybackEngine(QObject *parent) : QObject(parent) {}

QCoro::Task<void> PlaybackEngine::opened()
{
    // Opening counts as buffering. An engine tells a failure to open in the same turn of
    // the event loop as the end of its opening, so the end is trusted one turn later.
    ValueNotifier<bool> settled{false};
    std::optional<PlaybackError> failure;
    QObject scope; // the connections of this wait
    const auto settleNextTurn = [&settled, &scope] {
        QTimer::singleShot(0, &scope, [&settled] { settled.setValue(true); });
    };
    connect(this, &PlaybackEngine::errorStream, &scope, [&failure, &settled](const PlaybackError &error) {
        failure = error;
        settled.setValue(true);
    });
    connect(&m_buffering, &ChangeNotifier::changed, &scope, [this, settleNextTurn] {
        if (!m_buffering.value())
            settleNextTurn();
    });
    if (!m_buffering.value())
        settleNextTurn();
    // Ends with TaskCancelled when the engine goes before it settles.
    co_await untilSignal(&settled, &ChangeNotifier::changed, this);
    if (failure)
        throw PlaybackEngineException(failure->message);
}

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
