#pragma once

#include <QString>
#include <chrono>

namespace zel {

struct AppLocalizations;

// "1:02:05" with an hour, else "3:07", in the language's digits.
QString formatTrackDuration(std::chrono::microseconds duration, const AppLocalizations &l10n);
// "2 hr 5 min", "2 hr" or "45 min" (seconds ignored), in the language's words and digits.
// A length under a minute reads in seconds ("58 sec"), so a short title never reads "0 min".
QString formatVideoDuration(std::chrono::microseconds duration, const AppLocalizations &l10n);

}
