#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace zel {

struct ProfileManagementTokens {
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingTop = 8;
    static constexpr int paddingBottom = 32;
    static constexpr qreal introSize = 14;
    static constexpr qreal introAlpha = 0.6;
    static constexpr int introGap = 16;
};

// "/profiles": the account's profiles with the active one marked, each opening its
// editor, and a row to add one. F5 or the refresh button reloads the list (a desktop
// has no pull gesture); a failed load shows a panel with Retry.
class ProfileManagementScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ProfileManagementScreen(QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> reload();
    void show(QWidget *content);
    QWidget *list(const QList<Profile> &profiles);

    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    bool m_loading = false;
    int m_generation = 0;
};

}
