#pragma once

#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;
struct DownloadItem;

// The item's title, or "Unavailable item" when it has none.
QString downloadItemDisplayTitle(const AppLocalizations &l10n, const DownloadItem &item);
// What holds an unfinished download back, when something does.
enum class DownloadHold { none, wifi, network };

// The line under a download's title: its state and sizes.
QString downloadStatusLine(const AppLocalizations &l10n, const DownloadItem &item, DownloadHold hold);
// How far a queued or running transfer has come (0 while its size is unknown); none in
// other states.
std::optional<double> downloadTransferFraction(const DownloadItem &item);

}
