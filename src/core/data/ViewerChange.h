#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <vector>

namespace zel {

enum class ViewerChangeKind { profileSwitch, signIn, signOut };

// The viewer of the app changes (a profile switch, a sign-out) in one step whose first
// moment still belongs to the leaving viewer: leaving() goes out while the active profile
// and the session's tokens are theirs, so what their playback session settles then (its
// last progress, history and saved queue) goes under their own profile. A sign-out then
// waits for the reports sent meanwhile before it gives up the tokens.
class ViewerChange final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Announces the change to nextProfileId (for a sign-out: the profile that stays) and
    // waits for the reports sent while it was announced.
    QCoro::Task<void> leave(QString nextProfileId, ViewerChangeKind kind);
    // Sends a report for the viewer of the moment in the background; while a change is
    // announced, the change waits for it.
    void send(QCoro::Task<void> report, const QString &label);

signals:
    void leaving(const QString &nextProfileId, zel::ViewerChangeKind kind);

private:
    bool m_announcing = false;
    std::vector<QCoro::Task<void>> m_reports;
};

ViewerChange &viewerChange();

// Makes profileId the active profile, announcing the change first.
void switchActiveProfile(const QString &profileId, ViewerChangeKind kind = ViewerChangeKind::profileSwitch);

}
