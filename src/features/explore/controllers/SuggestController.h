#pragma once

#include "base/ChangeNotifier.h"
#include "features/explore/data/SuggestItem.h"

#include <QCoroTask>
#include <QPointer>
#include <chrono>
#include <memory>

namespace zel {

class ClockTimer;
class SuggestRepository;
class SuggestResultCache;

// The suggestions under the explore search field: asked for after a pause in typing,
// answered from the viewer's cache when it knows the query. Only the newest request
// may change the list.
class SuggestController final : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{300};
    static constexpr int kMinimumLength = 2;

    // The installed suggestion repository, else the built-in one.
    explicit SuggestController(SuggestResultCache &cache, QObject *parent = nullptr);
    SuggestController(SuggestResultCache &cache, SuggestRepository &repository, QObject *parent = nullptr);
    ~SuggestController() override;

    void onQueryChanged(const QString &text);
    void clear();
    void dispose();

    const QList<SuggestItem> &suggestions() const { return m_suggestions; }

private:
    using Self = QPointer<SuggestController>;

    void notify();
    static QCoro::Task<void> fetch(Self self, QString query);

    SuggestResultCache &m_cache;
    SuggestRepository &m_repository;
    std::unique_ptr<ClockTimer> m_debounce;
    QString m_pendingQuery;
    int m_generation = 0;
    bool m_disposed = false;
    QList<SuggestItem> m_suggestions;
};

}
