#include "ViewerChange.h"

#include "ActiveProfile.h"
#include "base/ProcessServices.h"
#include "core/utils/UncaughtErrors.h"

#include <utility>

namespace zel {
namespace {

// A report is best effort: its failure is told, never the change's.
QCoro::Task<void> reported(QCoro::Task<void> report, QString label)
{
    try {
        co_await std::move(report);
    } catch (...) {
        reportUncaughtError(label, currentExceptionText());
    }
}

}

QCoro::Task<void> ViewerChange::leave(QString nextProfileId, ViewerChangeKind kind)
{
    m_announcing = true;
    emit leaving(nextProfileId, kind);
    m_announcing = false;
    std::vector<QCoro::Task<void>> reports = std::exchange(m_reports, {});
    for (QCoro::Task<void> &report : reports)
        co_await std::move(report);
}

void ViewerChange::send(QCoro::Task<void> report, const QString &label)
{
    if (m_announcing)
        m_reports.push_back(reported(std::move(report), label));
    else
        startReportingFailure(std::move(report), label);
}

ViewerChange &viewerChange()
{
    return ProcessServices::get([] { return std::make_unique<ViewerChange>(); });
}

void switchActiveProfile(const QString &profileId, ViewerChangeKind kind)
{
    if (profileId == activeProfileId().value())
        return;
    // A switch waits for nothing: every request takes its profile id as it is made.
    [[maybe_unused]] QCoro::Task<void> leaving = viewerChange().leave(profileId, kind);
    activeProfileId().setValue(profileId);
}

}
