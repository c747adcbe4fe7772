/*
 * Offers a fixed set of sleep timer lengths and applies the chosen one to the playback controller.
 * An empty choice means Off throughout: it is the first option, the checked one when nothing is
 * armed, and the value that cancels the timer.
 */
#include "SleepTimerSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>

namespace zel {

QList<SleepTimerSheet::Choice> SleepTimerSheet::choices()
{
    using std::chrono::minutes;
    return {std::nullopt, minutes(15), minutes(30), minutes(45), minutes(60)};
}

QString SleepTimerSheet::labelOf(const Choice &choice)
{
    const AppLocalizations &l10n = appLocalizations();
    return choice ? l10n.playerSleepTimerMinutes(int(choice->count())) : QString(l10n.playerOff);
}

SleepTimerSheet::Choice SleepTimerSheet::checkedChoice(const PlaybackController &playback)
{
    const std::optional<std::chrono::milliseconds> armed = playback.sleepTimerDuration();
    if (!armed)
        return std::nullopt;
    // The cast drops any part of a minute: 1,800,000 ms becomes 30 and matches an entry, while
    // 100,000 ms becomes 1, which is not among the choices.
    return std::chrono::duration_cast<std::chrono::minutes>(*armed);
}

void SleepTimerSheet::show(QWidget *context, PlaybackController &playback)
{
    // The callback holds the controller by reference, so the controller must outlive the open
    // sheet.
    QCoro::Task<std::optional<Choice>> sheet = SettingsOptionPickerSheet::show<Choice>(
        context, appLocalizations().playerSleepTimerTitle, choices(), checkedChoice(playback), &SleepTimerSheet::labelOf,
        [&playback](const Choice &choice) {
            if (choice)
                playback.setSleepTimer(*choice);
            else
                playback.cancelSleepTimer();
        });
    startReportingFailure(std::move(sheet), QStringLiteral("sleep timer sheet"));
}

}
