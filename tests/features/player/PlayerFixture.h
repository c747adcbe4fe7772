#pragma once

#include "PlaybackEnvironment.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/playback/engine/SimulatedEngine.h"

#include <QApplication>
#include <QCoroTask>

namespace zel::test {

// An item of a kind with a stream of the given length.
inline MediaItem playerTestItem(const QString &id, MediaKind kind, std::chrono::seconds length)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = QStringLiteral("Title of ") + id,
        .subtitle = QStringLiteral("Subtitle 2024"),
        .kind = kind,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/") + id), std::nullopt, length),
    });
}

// A controller on the simulated engine in the playback environment, its overlay
// controller installed as the process one, in a language (right to left in Persian).
struct PlayerFixture {
    explicit PlayerFixture(const QString &language = QStringLiteral("en"))
    {
        QCoro::waitFor(env.settings.setLanguage(language));
        QApplication::setLayoutDirection(language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        setDemoPlayback(&controller);
        setDemoPlayerOverlay(&overlay);
    }
    ~PlayerFixture()
    {
        setDemoPlayerOverlay(nullptr);
        setDemoPlayback(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    PlayerFixture(const PlayerFixture &) = delete;
    PlayerFixture &operator=(const PlayerFixture &) = delete;

    void play(const MediaItem &item)
    {
        env.catalogue.append(item);
        const PlayRequest request = controller.beginPlayRequest(item);
        runTask(controller.playAll({item}, request));
    }

    PlaybackEnvironment env;
    PlaybackController controller{PlaybackController::Setup{.engine = std::make_unique<SimulatedEngine>(),
                                                            .initialItems = QList{playerTestItem(
                                                                QStringLiteral("idle"), MediaKind::song, std::chrono::seconds(1))}}};
    PlayerOverlayController overlay{&controller};
};

}
