/*
 * Judges a downloaded file by size or by SHA-256 and writes the verdict into the store's item.
 * Both checks look the item up by id, and a mismatch goes through fail(), which publishes the
 * failed state and then asks for a resubmit, once per id until reset() clears the mark. The
 * checksum path suspends while a worker thread hashes, so it looks the item up again before it
 * writes.
 */
#include "IntegrityRetryCoordinator.h"

#include "DownloadEngine.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace zel {

namespace {

// The SHA-256 a checksum names, "<hex>" or "sha256:<hex>", in lower-case hex; none for
// any other form, which no file can match.
std::optional<QByteArray> expectedSha256(const QString &checksum)
{
    static const QRegularExpression form(QStringLiteral("^(?:sha256:)?([0-9a-f]{64})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Blanks around the text and upper-case digits are accepted: "SHA256:AB..." with 64 digits
    // gives "ab...", the same form as fileSha256Hex returns.
    const auto match = form.match(checksum.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower().toLatin1();
}

// Lower-case hex SHA-256 of the file; empty when it cannot be read.
QByteArray fileSha256Hex(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

}

IntegrityRetryCoordinator::IntegrityRetryCoordinator(DownloadStoreAccess access, DownloadEngine &engine, Resubmit resubmit)
    : m_access(std::move(access)), m_engine(engine), m_resubmit(std::move(resubmit))
{
}

QCoro::Task<IntegrityResult> IntegrityRetryCoordinator::verifyChecksum(QString id)
{
    const auto item = m_access.lookup(id);
    if (!item || !item->checksum || item->status == DownloadItemStatus::done)
        co_return IntegrityResult::ok;
    const std::optional<QByteArray> expected = expectedSha256(*item->checksum);
    const QString path = item->filePath.value_or(QString());
    // The coroutine can resume after the coordinator is gone. This pointer expires together with
    // m_alive, so it must be tested before a member is touched again.
    const std::weak_ptr<bool> alive = m_alive;
    // The worker gets its own copy of the path and uses no member, so it may outlive the
    // coordinator.
    QFuture<QByteArray> hashing = QtConcurrent::run([path] { return path.isEmpty() ? QByteArray() : fileSha256Hex(path); });
    const QByteArray actual = co_await std::move(hashing);
    if (alive.expired())
        co_return IntegrityResult::checksumMismatch;
    auto current = m_access.lookup(id);
    if (!current || current->status != item->status || current->filePath != item->filePath)
        co_return IntegrityResult::checksumMismatch; // deleted, retried or moved on meanwhile
    // Only a proven match passes: a checksum of another form, a missing or unreadable file and a
    // different hash all end here.
    if (!expected || actual.isEmpty() || actual != *expected) {
        fail(*current, QStringLiteral("integrity check failed: checksum mismatch"));
        co_return IntegrityResult::checksumMismatch;
    }
    current->status = DownloadItemStatus::done;
    m_access.put(*current);
    m_access.publish();
    co_return IntegrityResult::ok;
}

IntegrityResult IntegrityRetryCoordinator::verify(const QString &id)
{
    auto item = m_access.lookup(id);
    if (!item)
        return IntegrityResult::ok;
    // The size on disk goes before the counted bytes. With 1000 bytes expected, 1000 passes and
    // 999 fails; an expected size of 0 lets any size pass.
    const qint64 size = m_engine.statFile(id).value_or(item->receivedBytes);
    if (item->expectedBytes <= 0 || item->expectedBytes == size) {
        // With no total known, the measured size becomes both byte counts, so the item reads as
        // fully received.
        if (size > 0 && item->totalBytes <= 0) {
            item->receivedBytes = item->totalBytes = size;
            m_access.put(*item);
            m_access.publish();
        }
        return IntegrityResult::ok;
    }
    fail(*item, QStringLiteral("integrity check failed: size mismatch"));
    return IntegrityResult::sizeMismatch;
}

void IntegrityRetryCoordinator::fail(DownloadItem item, const QString &error)
{
    const QString id = item.id;
    item.status = DownloadItemStatus::integrityFailed;
    item.error = error;
    m_access.put(item);
    m_access.publish();
    // The id is marked before the call, so a second failure, even one raised from inside it,
    // records its state without another resubmit.
    if (!m_attempted.contains(id)) {
        m_attempted.insert(id);
        m_resubmit(id);
    }
}

void IntegrityRetryCoordinator::reset(const QString &id)
{
    m_attempted.remove(id);
}

}
