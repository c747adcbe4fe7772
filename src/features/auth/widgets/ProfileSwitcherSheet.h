#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace zel {

class GlassLabel;

struct ProfileSwitcherTokens {
    static constexpr int tileWidth = 96;
    static constexpr int avatarSize = 80;
    static constexpr int activeRingWidth = 3;
    static constexpr int activeRingGap = 3;
    static constexpr int nameGap = 8;
    static constexpr qreal nameSize = 14;
    static constexpr qreal tileRadius = 14;
    static constexpr int spacing = 20;
    static constexpr int progressPadding = 24;
    static constexpr int errorPadding = 16;
    static constexpr int manageWidth = 160;
    static constexpr qreal textSize = 15;
    static constexpr qreal trailingAlpha = 0.55;
    static constexpr int trailingMaxWidth = 140;
    static constexpr int trailingGap = 6;
};

// "Who is watching?": the account's profiles as tiles, opening on the active one, which
// is ringed and read as the current profile. Choosing one passes the switch gate (the
// exit PIN when leaving a restricted profile for an unrestricted one) and then opens
// that profile's page, which makes it active; a refused PIN keeps the sheet open.
class ProfileSwitcherSheet : public QWidget {
    Q_OBJECT
public:
    explicit ProfileSwitcherSheet(QWidget *parent = nullptr);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> select(QString profileId);
    void showProfiles(const QList<Profile> &profiles);
    void replaceBody(QWidget *body);

    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};

// The active profile's name before the chevron of the hub's "Switch profile" row; it
// reads the list once and follows later changes of the active id.
class ActiveProfileTrailing : public QWidget {
    Q_OBJECT
public:
    explicit ActiveProfileTrailing(QWidget *parent = nullptr);
    QString name() const;

private:
    QCoro::Task<void> load();
    void refresh();

    std::optional<QList<Profile>> m_profiles;
    GlassLabel *m_name = nullptr;
};

}
