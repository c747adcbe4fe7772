/*
 * Applies one library change to the device list, waits for the mirror and rolls the device list
 * back if the mirror refuses. setOnDevice does both the write and the undo, so the list and the
 * onState callback move together. The list is a raw pointer used again after the await, so it must
 * outlive the mirror call.
 */
#include "LibraryToggle.h"

#include "core/analytics/AnalyticsEvents.h"
#include "core/analytics/AnalyticsService.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/ProfileIdList.h"
#include "features/details/widgets/LibrarySignInPrompt.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QWidget>

namespace zel {
namespace {

void setOnDevice(const LibraryToggle &toggle, bool saved)
{
    if (saved)
        toggle.list->add(toggle.profileId, toggle.id);
    else
        toggle.list->remove(toggle.profileId, toggle.id);
    if (toggle.onState)
        toggle.onState(saved);
}

}

QCoro::Task<void> applyLibraryToggle(QPointer<QWidget> context, LibraryToggle toggle)
{
    if (!toggle.list || toggle.id.isEmpty())
        co_return;
    if (libraryWriteNeedsSignIn(toggle.serviceKeepsList)) {
        if (context) {
            auto prompt = promptLibrarySignIn(context, toggle.signInReason);
            co_await std::move(prompt);
        }
        co_return;
    }
    setOnDevice(toggle, toggle.next);
    // Starts true so that a change without a mirror counts as held and still reaches analytics.
    bool held = true;
    if (toggle.mirror) {
        auto mirrored = toggle.mirror(toggle.next);
        held = co_await std::move(mirrored);
    }
    if (held) {
        if (AnalyticsService *analytics = appAnalytics())
            analytics->logLibraryChange(toggle.next, toggle.id, toggle.contentType, toggle.analyticsList);
        co_return;
    }
    setOnDevice(toggle, !toggle.next);
    if (context)
        GlassToast::show(context, appLocalizations().detailSyncFailed, {.kind = GlassToastKind::error});
}

}
