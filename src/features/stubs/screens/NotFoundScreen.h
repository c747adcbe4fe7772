#pragma once

#include <QWidget>

namespace zel {

// The placeholder page: a title, the location's path dimmed, and a way back home.
// The router shows it for locations it cannot match and for pages not built yet.
class NotFoundScreen : public QWidget {
    Q_OBJECT
public:
    NotFoundScreen(const QString &title, const QString &path, QWidget *parent = nullptr);
};

}
