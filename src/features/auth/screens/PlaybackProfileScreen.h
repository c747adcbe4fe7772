#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace zel {

struct PlaybackProfileTokens {
    static constexpr int padding = 24;
    static constexpr int progressSize = 28;
    static constexpr int avatarSize = 96;
    static constexpr int gap = 16;
    static constexpr int smallGap = 8;
    static constexpr int buttonGap = 24;
    static constexpr qreal titleSize = 20;
    static constexpr qreal bodySize = 15;
    static constexpr qreal bodyAlpha = 0.54;
    static constexpr int homeWidth = 160;
};

// The page of "/profile/:id": opening it makes that profile the active one and says so.
// Whatever way it was reached (the switcher, a link, Back onto an old entry), leaving a
// restricted profile for an unrestricted one passes the exit PIN first; refused or
// cancelled, nothing changes and the page's entry becomes "/".
class PlaybackProfileScreen final : public QWidget {
    Q_OBJECT
public:
    enum class Status { loading, found, notFound, error, refused };
    explicit PlaybackProfileScreen(QString id, QWidget *parent = nullptr);
    Status status() const { return m_status; }

private:
    QCoro::Task<void> resolve();
    void show(Status status, const std::optional<Profile> &profile = std::nullopt);

    QString m_id;
    Status m_status = Status::loading;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};

}
