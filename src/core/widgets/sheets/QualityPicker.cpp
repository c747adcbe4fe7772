/*
 * Asks for a download quality through a list sheet, skipping the sheet when there are fewer than
 * two to choose from.
 */
#include "QualityPicker.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"
#include "OptionSheets.h"

namespace zel {

QCoro::Task<std::optional<DownloadQuality>> showQualityPicker(QWidget *context, QList<DownloadQuality> qualities)
{
    if (qualities.isEmpty())
        co_return std::nullopt;
    if (qualities.size() == 1) {
        const DownloadQuality only = qualities.first();
        co_return only;
    }
    const AppLocalizations &l10n = appLocalizations();
    QList<ListChoiceSheet::Row> rows;
    // Rows keep the order of the qualities, so the index that comes back can be used on the list
    // directly; an unknown size leaves the subtitle empty.
    for (const DownloadQuality &quality : qualities)
        rows.append({quality.label, quality.sizeBytes ? formatBytes(*quality.sizeBytes, l10n) : QString()});
    auto sheet = ListChoiceSheet::show(context, l10n.downloadsQualityTitle, rows, QStringLiteral("quality-"));
    const std::optional<int> chosen = co_await std::move(sheet);
    if (!chosen || *chosen < 0 || *chosen >= qualities.size())
        co_return std::nullopt;
    const DownloadQuality picked = qualities.at(*chosen);
    co_return picked;
}

}
