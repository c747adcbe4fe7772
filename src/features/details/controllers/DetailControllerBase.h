#pragma once

#include "base/ChangeNotifier.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <exception>
#include <functional>
#include <optional>

namespace zel {

class MediaItem;

// What every detail page's controller shares: the loading and error state, the
// cache-first load, one analytics view report, and silence after disposal. A load
// started later voids the outcome of an earlier one still running.
class DetailControllerBase : public ChangeNotifier {
    Q_OBJECT
public:
    explicit DetailControllerBase(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    // The failure of the last load; empty when it succeeded.
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;
    bool isDisposed() const { return m_disposed; }

    // Opens from the cache without a request when everything the page shows is there
    // (and no error is stored); otherwise loads. A title with a finished download shows
    // what the download keeps at once and loads behind it, or, while the service is out
    // of reach, once it is back; a failure then leaves the page as the download shows it.
    // Never fails: a failure is kept in error().
    QCoro::Task<void> load();
    QCoro::Task<void> retry() { return load(); }
    void dispose();

protected:
    // Whether a running load may still change the controller: it is alive, not disposed
    // and no newer load started.
    class LoadTicket {
    public:
        LoadTicket(DetailControllerBase *owner, quint64 generation) : m_owner(owner), m_generation(generation) {}
        bool current() const { return m_owner && !m_owner->m_disposed && m_owner->m_generation == m_generation; }

    private:
        QPointer<DetailControllerBase> m_owner;
        quint64 m_generation = 0;
    };

    // Fills the state from the repository's peeks; true only when all of it was there.
    virtual bool primeFromCache() = 0;
    // Fills the main item from the title's finished download; false when there is none.
    virtual bool primeFromDownload() { return false; }
    virtual QCoro::Task<void> loadInternal(LoadTicket ticket) = 0;
    // The item reported to analytics, when loaded.
    virtual std::optional<MediaItem> mainItem() const = 0;
    // Notifies unless disposed.
    void notify();
    // Stores a list a running load delivers (a rail) into target and notifies, while
    // that load is current.
    std::function<void(QList<MediaItem>)> storeWhileCurrent(LoadTicket ticket, QList<MediaItem> &target);

private:
    void reportView();

    bool m_isLoading = true;
    std::exception_ptr m_error;
    bool m_disposed = false;
    bool m_viewReported = false;
    bool m_loadWaitsForNetwork = false;
    quint64 m_generation = 0;
};

}
