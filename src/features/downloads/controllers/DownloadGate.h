#pragma once

#include <optional>

class QWidget;

namespace zel {

class AuthController;
class MediaItem;
class PlaybackController;

// Why a download may not start.
enum class DownloadBlockReason { unauthenticated, premiumLocked };

// No session: unauthenticated; a premium title without a passing premium check:
// premiumLocked. Absent controllers are the process's.
std::optional<DownloadBlockReason> downloadBlockReasonFor(const MediaItem &item, const AuthController *auth = nullptr,
                                                          const PlaybackController *controller = nullptr);

// Asked before any download starts. A refusal shows its notice at the top of the
// context's window and goes to "/auth" (remembering where the user was, so sign-in
// returns there) or to "/premium"; then answers false.
bool canDownload(QWidget *context, const MediaItem &item);

}
