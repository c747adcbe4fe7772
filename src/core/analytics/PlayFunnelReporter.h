#pragma once

#include <QObject>
#include <functional>

namespace zel {

class AnalyticsService;
class PlaybackPhaseSource;

// Reports each new play request as "play_requested" and each new playback error as
// "playback_failed", by watching the controller's phase. Request numbers and error
// counts tell new ones from repeats.
class PlayFunnelReporter : public QObject {
    Q_OBJECT
public:
    using ServiceGetter = std::function<AnalyticsService *()>;

    PlayFunnelReporter(PlaybackPhaseSource &controller, ServiceGetter service, QObject *parent = nullptr);

    // Starts watching; an error already held now is not reported. Once only.
    void attach();

private:
    void onChange();

    PlaybackPhaseSource &m_controller;
    ServiceGetter m_service;
    int m_lastRequest = 0;
    int m_lastErrorCount = 0;
    bool m_attached = false;
};

}
