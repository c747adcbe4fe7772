#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace zel {

struct RecentSearchChipsTokens {
    static constexpr int headerGap = 10;
    static constexpr int chipGap = 8;
};

// The recent searches of this device as chips under a header whose "Clear all" asks
// first. Empty when there are none.
class RecentSearchChips : public QWidget {
    Q_OBJECT
public:
    using Query = std::function<void(const QString &)>;

    RecentSearchChips(const QStringList &queries, Query onTap, Query onRemove, std::function<void()> onClearAll,
                      QWidget *parent = nullptr);

private:
    static QCoro::Task<void> confirmClearAll(QPointer<RecentSearchChips> self);

    std::function<void()> m_onClearAll;
};

}
