/*
 * Checks the address, looks for VLC and starts it, or else falls back to the notice and the
 * download page. The outcome tells which way it went, not whether VLC managed to play anything.
 */
#include "VlcDispatcher.h"

#include "core/platform/ProgramLauncher.h"
#include "core/playback/PlaybackDefaults.h"
#include "l10n/AppLocalizations.h"

namespace zel {

IoVlcDispatcher::IoVlcDispatcher(ExternalUrlOpener openUrl, ProgramLauncher &launcher, Notice notice)
    : m_openUrl(std::move(openUrl)), m_launcher(launcher), m_notice(std::move(notice))
{
}

QCoro::Task<ExternalHandoffOutcome> IoVlcDispatcher::dispatch(QUrl url)
{
    if (!isHandOffUrl(url))
        co_return ExternalHandoffOutcome::mintFailed;
    const QString vlc = m_launcher.findExecutable(QStringLiteral("vlc"));
    // Full encoding turns spaces and non-ASCII characters into percent codes. A failed start falls
    // through to the same fallback as a missing program.
    if (!vlc.isEmpty() && m_launcher.startDetached(vlc, {url.toString(QUrl::FullyEncoded)}))
        co_return ExternalHandoffOutcome::launchedVlc;
    QCoro::Task<ExternalHandoffOutcome> fallback = openDownloadPage();
    co_return co_await std::move(fallback);
}

QCoro::Task<ExternalHandoffOutcome> IoVlcDispatcher::openDownloadPage()
{
    // The notice is optional; without one the page opens with no message.
    if (m_notice)
        m_notice(playbackDefaults().localizations().playbackVlcNotInstalled);
    // The page is a courtesy: failing to open it does not change the outcome.
    const QString page = vlcDownloadPageUri().toString();
    QCoro::Task<bool> open = m_openUrl(page);
    co_await std::move(open);
    co_return ExternalHandoffOutcome::openedFallback;
}

}
