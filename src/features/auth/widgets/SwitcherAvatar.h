#pragma once

#include "features/auth/data/Profile.h"

#include <QWidget>

namespace zel {

// A profile's picture in its circle for the switcher; the active profile's is ringed in
// the theme's accent, clear of the picture so that the ring stands out from the sheet.
class SwitcherAvatar : public QWidget {
    Q_OBJECT
public:
    SwitcherAvatar(const Profile &profile, bool active, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    // Where the ring is drawn, in this widget's coordinates.
    QRectF ringBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};

}
