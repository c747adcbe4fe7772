#include "MpvEngine.h"

#include "base/NumberRange.h"
#include "base/PendingWaits.h"
#include "core/utils/UncaughtErrors.h"

#include "base/NetworkGate.h"
#include "base/UrlScrubber.h"
#include "base/WebUrl.h"
#include "platform/memory/FreedHeap.h"
#include "SecureRedirects.h"
#include "core/playback/PlaybackErrorClassifier.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include "MpvClientApi.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace zel {
namespace {

// The properties we observe; the values are libmpv reply ids.
enum Observed : quint64 { timePos = 1, mediaDuration, pausedForCache, playerVolume, eofReached, readerState };

// Warnings kept for the text of a failure: the last few say what went wrong.
constexpr qsizetype maxWarnings = 8;

// How far the clock must run on by itself from where it stood for a source to count as
// having played.
constexpr PlaybackEngine::Duration playedMargin = std::chrono::milliseconds(100);

QByteArray seconds(PlaybackEngine::Duration at)
{
    return QByteArray::number(double(at.count()) / 1e6, 'f', 6);
}

PlaybackEngine::Duration fromSeconds(double value)
{
    // A broken file may report any length: one beyond range counts as none.
    return PlaybackEngine::Duration(wholeInt64(std::round(value * 1e6)).value_or(0));
}

// What may be handed to libmpv for a URL: a secure web address as sent (none while the
// process sends nothing), a local file as its path.
std::optional<QByteArray> playableTarget(const QUrl &url)
{
    if (isSecureWebUrl(url))
        return mayReach(url) ? std::optional(url.toEncoded()) : std::nullopt;
    if (url.isValid() && url.isLocalFile() && url.host().isEmpty() && url.path().startsWith(u'/'))
        return QFile::encodeName(url.toLocalFile());
    return std::nullopt;
}

// The video URL, else the audio URL. An empty address is passed over for a usable
// one, and refused like any unplayable address when there is no other.
std::optional<QUrl> mediaLocation(const MediaSource &source)
{
    for (const auto *address : {&source.videoUrl(), &source.audioUrl()}) {
        if (*address && !(*address)->isEmpty())
            return *address;
    }
    return source.videoUrl() ? source.videoUrl() : source.audioUrl();
}

QString errorText(int error) { return QString::fromUtf8(mpvClientApi().error_string(error)); }

// The system's bundle of trusted certificate authorities, where the distributions keep it;
// empty when none is found (the TLS library then falls back to its own system store).
QByteArray systemCaBundle()
{
    for (const char *path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                             "/etc/ssl/ca-bundle.pem", "/etc/ssl/cert.pem"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return path;
    }
    return {};
}

// ffmpeg's TLS refused a server's certificate: for a segment or key of a playlist it
// would go on to the next one and leave the source stalled, with nothing reported.
bool saysCertificateRefused(const mpv_event_log_message &message)
{
    const QByteArray text(message.text);
    return qstrcmp(message.prefix, "ffmpeg") == 0
        && (text.contains("Peer certificate failed verification") || text.contains("certificate's owner does not match"));
}

bool isHttps(const QUrl &url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// ffmpeg could not open a segment of a playlist (a redirect it refused, an error answer):
// it would go on with the next one and leave a gap in the media, with nothing reported.
bool saysSegmentSkipped(const mpv_event_log_message &message)
{
    return QByteArray(message.prefix).startsWith("ffmpeg") && QByteArray(message.text).contains("Failed to open segment");
}

// The service refused a request: a signed address that ran out, a file withdrawn, a
// stream the account may no longer play. Never a network that went, so ffmpeg's
// reconnect window, meant for that, would only ask again for the same refusal; only a
// fresh address mends it.
bool saysRefused(const mpv_event_log_message &message)
{
    static const QRegularExpression refusal(QStringLiteral("HTTP error 4\\d\\d"));
    return QByteArray(message.prefix).startsWith("ffmpeg") && refusal.match(QString::fromUtf8(message.text)).hasMatch();
}

// What ffmpeg may open for a source besides its address (a playlist's segments, keys and
// variants): the address's own transport only, and never a redirect, which it would
// follow to plain http unasked. Local files (downloads) open local files only.
QByteArray nestedOpenOptions(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return "protocol_whitelist=[https,tls,tcp,crypto,data],max_redirects=0";
    if (scheme == QLatin1String("http"))
        return "protocol_whitelist=[http,tcp,crypto,data],max_redirects=0";
    return "protocol_whitelist=[file,crypto,data]";
}

}

// The answer libmpv gives to one asynchronous request, and whoever waits for it.
struct MpvEngine::Reply {
    int error = 0;
    qint64 entryId = 0; // loadfile: the playlist entry it created
    Completion answered;

    void finish(int result, qint64 entry = 0)
    {
        error = result;
        entryId = entry;
        answered.finish();
    }
};

// A command held back until the opening source has loaded.
struct MpvEngine::Deferred {
    QList<QByteArray> args;
    std::shared_ptr<Reply> reply;
};

MpvEngine::MpvEngine(const QList<Option> &extraOptions, QObject *parent)
    : PlaybackEngine(parent), m_extraOptions(extraOptions)
{
}

void MpvEngine::start()
{
    if (m_mpv)
        return;
    // libmpv parses numbers with the C library; a locale with a decimal comma breaks it.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *mpv = mpvClientApi().create();
    if (!mpv)
        throw PlaybackEngineException(QStringLiteral("libmpv could not be created"));
    m_mpv = mpv;

    // A machine without a sound device still plays, silently and in real time. A read
    // that lost the network asks again from the byte where it stopped, never more than
    // 7 s apart, for about a minute (ffmpeg retries the read, and each reopening within
    // it): a service back within that window plays on from there, with nothing read
    // twice; after it the source ends and the controller's retry (or the offline hold)
    // takes over. A refused request ends the source at once (saysRefused). The built-in
    // overlays (statistics, console) would each run a Lua interpreter on a thread of its
    // own for as long as the player lives, with nothing that could ever show them.
    // Certificates are checked against the system's authorities (libmpv checks none by
    // default); the extra options may name another bundle.
    static const QList<Option> fixedOptions = {
        {"config", "no"},    {"load-scripts", "no"}, {"ytdl", "no"},      {"input-default-bindings", "no"},
        {"osc", "no"},       {"keep-open", "yes"},   {"vo", "null"},      {"audio-fallback-to-null", "yes"},
        {"stream-lavf-o", "reconnect_on_network_error=1,reconnect_delay_max=7,max_redirects=0"}, {"load-stats-overlay", "no"},
        {"load-osd-console", "no"}, {"tls-verify", "yes"}, {"tls-ca-file", systemCaBundle()}, {"demuxer", "lavf"},
    };
    auto setOption = [this](const Option &option, bool mayBeMissing) {
        const int result = mpvClientApi().set_option_string(m_mpv, option.first.constData(), option.second.constData());
        // An option this libmpv build lacks (osc without Lua) has nothing to turn off.
        if (result < 0 && !(mayBeMissing && result == MPV_ERROR_OPTION_NOT_FOUND)) {
            const QString name = QString::fromUtf8(option.first);
            mpvClientApi().terminate_destroy(std::exchange(m_mpv, nullptr));
            throw PlaybackEngineException(QStringLiteral("libmpv option %1: %2").arg(name, errorText(result)));
        }
    };
    for (const auto &option : fixedOptions)
        setOption(option, true);
    for (const auto &option : m_extraOptions)
        setOption(option, false);
    // What was set before the player existed.
    setOption({"speed", QByteArray::number(speed().value())}, false);
    setOption({"volume", QByteArray::number(volume().value() * 100.0)}, false);

    if (const int result = mpvClientApi().initialize(m_mpv); result < 0) {
        mpvClientApi().terminate_destroy(std::exchange(m_mpv, nullptr));
        throw PlaybackEngineException(QStringLiteral("libmpv could not be initialised: %1").arg(errorText(result)));
    }
    mpvClientApi().request_log_messages(m_mpv, "v");
    mpvClientApi().observe_property(m_mpv, timePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpvClientApi().observe_property(m_mpv, mediaDuration, "duration", MPV_FORMAT_DOUBLE);
    mpvClientApi().observe_property(m_mpv, pausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpvClientApi().observe_property(m_mpv, playerVolume, "volume", MPV_FORMAT_DOUBLE);
    mpvClientApi().observe_property(m_mpv, eofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpvClientApi().observe_property(m_mpv, readerState, "demuxer-cache-state", MPV_FORMAT_NODE);
    mpvClientApi().set_wakeup_callback(
        m_mpv, [](void *engine) { static_cast<MpvEngine *>(engine)->requestDrain(); }, this);
}

MpvEngine::~MpvEngine()
{
    // Callers still waiting for a reply end with TaskCancelled once the engine is gone.
    for (const auto &reply : std::as_const(m_replies))
        reply->answered.cancel();
    for (const Deferred &deferred : std::as_const(m_deferred))
        deferred.reply->answered.cancel();
    if (!m_mpv)
        return;
    mpvClientApi().set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpvClientApi().terminate_destroy(m_mpv);
}

mpv_handle *MpvEngine::handle()
{
    // The video surface shows the held-back source's first picture.
    if (!m_mpv) {
        start();
        if (m_heldBack)
            startReportingFailure(openHeldBack(), QStringLiteral("opening the paused source"));
    }
    return m_mpv;
}

QCoro::Task<void> MpvEngine::startAndOpenHeldBack()
{
    start();
    if (m_heldBack)
        co_await openHeldBack();
}

QCoro::Task<void> MpvEngine::openHeldBack()
{
    const HeldBack held = *std::exchange(m_heldBack, std::nullopt);
    co_await load(held.source, held.start);
}

QCoro::Task<void> MpvEngine::load(const MediaSource &source, Duration start)
{
    start = std::max(start, Duration::zero());
    position().setValue(start);
    setMediaDuration(false);
    duration().setValue(source.duration());

    const quint64 generation = ++m_generation;
    m_placedAt = start;
    m_playedFrom = start;
    m_jump = Jump::none;
    played().setValue(false);
    if (!m_mpv && !m_wantsPlaying && source.duration() > Duration::zero()) {
        // A paused source whose length is known shows and sounds like nothing until it is
        // wanted, so libmpv and the couple of hundred libraries it pulls in are loaded only
        // then: the first item of a start, loaded paused, costs no memory until the user
        // plays it. A source of unknown length opens at once to learn it.
        m_heldBack = HeldBack{source, start};
        co_return;
    }
    m_heldBack.reset();
    this->start();
    dropDeferred();
    m_expectedEntry = 0;
    m_state = SourceState::idle;
    m_pausedForCache = false;
    m_eofReached = false;
    setReadCutShort(false);
    m_warnings.clear();

    const std::optional<QUrl> url = mediaLocation(source);
    m_sourceAddress = url ? url->toString() : QString();
    if (!url) {
        setOpening(false);
        auto reply = command({"stop"});
        co_await awaitReply(std::move(reply), QStringLiteral("stop"));
        co_return;
    }
    std::optional<QByteArray> target = playableTarget(*url);
    if (!target) {
        refuseSource(generation, QStringLiteral("unsupported media address: %1").arg(scrubUrls(url->toString())));
        co_return;
    }

    m_state = SourceState::opening;
    setOpening(true);
    QPointer<MpvEngine> self(this);
    if (isHttps(*url)) {
        auto following = secureRedirects().follow(*url);
        const SecureRedirects::Outcome outcome = co_await std::move(following);
        if (!self || generation != m_generation)
            co_return;
        if (outcome.refusal) {
            refuseSource(generation, *outcome.refusal);
            co_return;
        }
        target = outcome.url.toEncoded();
    }
    command({"set", "demuxer-lavf-o", nestedOpenOptions(*url)});
    QByteArray options = "pause=" + QByteArray(m_wantsPlaying ? "no" : "yes");
    if (start > Duration::zero())
        options = "start=" + seconds(start) + ',' + options;
    // Built before the co_await: g++ 12 rejects string literals in a braced list there.
    auto reply = command({"loadfile", *target, "replace", options});
    try {
        const qint64 entry = co_await awaitReply(std::move(reply), QStringLiteral("loadfile"));
        if (self && generation == m_generation)
            m_expectedEntry = entry;
    } catch (...) {
        if (self && generation == m_generation) {
            m_state = SourceState::idle;
            setOpening(false);
            dropDeferred();
        }
        throw;
    }
}

QCoro::Task<void> MpvEngine::play()
{
    m_wantsPlaying = true;
    if (!m_mpv && m_heldBack) {
        // Opens playing, as every load does once play() was the last word.
        co_await startAndOpenHeldBack();
        co_return;
    }
    start();
    co_await awaitReply(setPaused(false), QStringLiteral("play"));
}

QCoro::Task<void> MpvEngine::pause()
{
    m_wantsPlaying = false;
    if (!m_mpv)
        co_return;
    co_await awaitReply(setPaused(true), QStringLiteral("pause"));
}

QCoro::Task<void> MpvEngine::seek(Duration at)
{
    if (!m_mpv && m_heldBack) {
        // A seek wants the media: it opens where the seek lands, still paused.
        m_heldBack->start = std::max(at, Duration::zero());
        co_await startAndOpenHeldBack();
        co_return;
    }
    start();
    m_placedAt = std::max(at, Duration::zero());
    auto reply = commandWhenLoaded({"seek", seconds(m_placedAt), "absolute"});
    co_await awaitReply(std::move(reply), QStringLiteral("seek"));
}

void MpvEngine::setSpeed(double rate)
{
    const auto clamped = clampSpeed(rate);
    if (!clamped)
        return;
    speed().setValue(*clamped);
    if (!m_mpv)
        return;
    double value = *clamped;
    mpvClientApi().set_property_async(m_mpv, 0, "speed", MPV_FORMAT_DOUBLE, &value);
}

void MpvEngine::setVolume(double level)
{
    const auto clamped = clampVolume(level);
    if (!clamped)
        return;
    volume().setValue(*clamped);
    if (!m_mpv)
        return;
    double value = *clamped * 100.0;
    mpvClientApi().set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

QCoro::Task<void> MpvEngine::setSubtitle(std::optional<QString> text)
{
    if (!m_mpv)
        co_await startAndOpenHeldBack();
    if (!text) {
        auto reply = commandWhenLoaded({"set", "sid", "no"});
        co_await awaitReply(std::move(reply), QStringLiteral("subtitles off"));
        co_return;
    }
    // The text goes to libmpv as a file of our own: only http(s) and local files are
    // ever handed to it. libmpv recognises the format (SRT, WebVTT, ASS) by content.
    if (!m_subtitleDir)
        m_subtitleDir = std::make_unique<QTemporaryDir>();
    QFile file(m_subtitleDir->filePath(QStringLiteral("inline-%1").arg(++m_inlineSubtitles)));
    if (!m_subtitleDir->isValid() || !file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0)
        throw PlaybackEngineException(QStringLiteral("subtitle text could not be stored"));
    file.close();
    auto reply = commandWhenLoaded({"sub-add", QFile::encodeName(file.fileName()), "select"});
    co_await awaitReply(std::move(reply), QStringLiteral("subtitle"));
}

QCoro::Task<void> MpvEngine::setSubtitleUri(QUrl uri, std::optional<QString> language)
{
    const std::optional<QByteArray> target = playableTarget(uri);
    if (!target)
        throw PlaybackEngineException(QStringLiteral("unsupported subtitle address: %1").arg(scrubUrls(uri.toString())));
    QByteArray address = *target;
    // Followed here as the media's own address is: the player follows no redirect.
    if (isHttps(uri)) {
        QPointer<MpvEngine> self(this);
        auto following = secureRedirects().follow(uri);
        const SecureRedirects::Outcome outcome = co_await std::move(following);
        if (!self)
            co_return;
        if (outcome.refusal)
            throw PlaybackEngineException(
                QStringLiteral("subtitle %1: %2").arg(scrubUrls(uri.toString()), *outcome.refusal));
        address = outcome.url.toEncoded();
    }
    if (!m_mpv)
        co_await startAndOpenHeldBack();
    QList<QByteArray> args{"sub-add", address, "select"};
    if (language)
        args << language->toUtf8() << language->toUtf8();
    ++m_subtitleFetches;
    const auto fetched = qScopeGuard([self = QPointer<MpvEngine>(this)] {
        if (self)
            ++self->m_subtitleFetchesAnswered;
    });
    co_await awaitReply(commandWhenLoaded(std::move(args)), QStringLiteral("subtitle"));
}

QCoro::Task<void> MpvEngine::selectSubtitleTrack(QString trackId)
{
    bool ok = false;
    const int id = trackId.toInt(&ok);
    if (!ok || id <= 0)
        throw PlaybackEngineException(QStringLiteral("not a subtitle track id: %1").arg(trackId.left(16)));
    if (!m_mpv)
        co_await startAndOpenHeldBack();
    auto reply = commandWhenLoaded({"set", "sid", QByteArray::number(id)});
    co_await awaitReply(std::move(reply), QStringLiteral("subtitle track"));
}

void MpvEngine::switchVideoOutput(const char *output)
{
    if (!m_mpv)
        return;
    // Nobody waits for the answer: it only tells when libmpv took the switch, in order
    // with the source's events.
    QByteArray name(output);
    char *value = name.data();
    const quint64 id = ++m_nextReplyId;
    if (mpvClientApi().set_property_async(m_mpv, id, "vo", MPV_FORMAT_STRING, &value) >= 0)
        m_outputSwitches.insert(id);
}

void MpvEngine::onOutputSwitched()
{
    // Taken after the source loaded and before its first frame, the switch refilled the
    // video from a demuxer that may have nothing left to read. A seek on its way places
    // the source anyway.
    if (isCurrentSource() && m_state == SourceState::loaded && m_opening && m_jump == Jump::none)
        command({"seek", seconds(m_placedAt), "absolute+exact"});
}

QCoro::Task<void> MpvEngine::releaseVideoOutput()
{
    if (!m_mpv)
        co_return;
    char output[] = "null";
    char *value = output;
    auto reply = setPropertyAsync("vo", MPV_FORMAT_STRING, &value);
    QPointer<MpvEngine> self(this);
    co_await awaitReply(std::move(reply), QStringLiteral("video output"));
    if (self)
        onOutputSwitched();
}

void MpvEngine::noteMediaDuration(double seconds)
{
    if (seconds <= 0)
        return;
    setMediaDuration(true);
    duration().setValue(fromSeconds(seconds));
}

std::optional<QString> MpvEngine::readProperty(const QByteArray &name) const
{
    if (!m_mpv)
        return std::nullopt;
    char *value = mpvClientApi().get_property_string(m_mpv, name.constData());
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(value);
    mpvClientApi().free(value);
    return text;
}

void MpvEngine::finishRequests(std::chrono::milliseconds limit)
{
    // What waits for the source to load is done: no source loads any more.
    dropDeferred();
    if (!m_mpv)
        return;
    const QDeadlineTimer deadline(limit);
    QPointer<MpvEngine> self(this);
    while (!m_replies.isEmpty() && !deadline.hasExpired()) {
        const mpv_event *event = mpvClientApi().wait_event(m_mpv, double(deadline.remainingTime()) / 1000.0);
        if (event->event_id != MPV_EVENT_NONE)
            handleEvent(*event);
        if (!self)
            return;
    }
}

void MpvEngine::requestDrain()
{
    // Called on libmpv's threads: only hand the work to the UI thread, once per batch.
    if (!m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(this, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::drainEvents()
{
    m_drainQueued = false;
    QPointer<MpvEngine> self(this);
    for (;;) {
        const mpv_event *event = mpvClientApi().wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            // libmpv hands out its log lines after its other events: only now have those
            // of the subtitle fetches answered meanwhile all been read.
            m_subtitleFetches -= std::exchange(m_subtitleFetchesAnswered, 0);
            break;
        }
        handleEvent(*event);
        // A resumed caller may have dropped the engine.
        if (!self)
            return;
    }
    // libmpv hands out queued log messages only after its other events, so a failure is
    // described once the batch is drained, with everything logged before it.
    if (m_pendingFailure && m_pendingFailure->first == m_generation)
        reportFailure(m_pendingFailure->second);
    m_pendingFailure.reset();
}

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        if (m_outputSwitches.remove(event.reply_userdata)) {
            onOutputSwitched();
            return;
        }
        const auto reply = m_replies.take(event.reply_userdata);
        if (!reply)
            return;
        qint64 entry = 0;
        if (event.event_id == MPV_EVENT_COMMAND_REPLY) {
            const mpv_node &result = static_cast<const mpv_event_command *>(event.data)->result;
            if (result.format == MPV_FORMAT_NODE_MAP) {
                for (int i = 0; i < result.u.list->num; ++i) {
                    if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                        && result.u.list->values[i].format == MPV_FORMAT_INT64)
                        entry = result.u.list->values[i].u.int64;
                }
            }
        }
        reply->finish(event.error, entry);
        return;
    }
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        if (isCurrentSource()) {
            m_warnings.clear();
            m_eofReached = false;
            // See FILE_LOADED; said here as well so that a file played at once opens playing.
            setPaused(!m_wantsPlaying);
        }
        return;
    case MPV_EVENT_FILE_LOADED:
        if (isCurrentSource() && m_state == SourceState::opening) {
            m_state = SourceState::loaded;
            // libmpv applies the loadfile's pause option when it starts the file, which
            // can come after a play() or pause() sent since: the last one must win. Said
            // again once loaded, as the word sent at the start may have come first.
            setPaused(!m_wantsPlaying);
            sendDeferred();
        }
        return;
    case MPV_EVENT_SEEK:
        if (isCurrentSource())
            m_jump = Jump::seeking;
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (isCurrentSource()) {
            setOpening(false);
            if (m_jump == Jump::seeking)
                m_jump = Jump::landed;
        }
        return;
    case MPV_EVENT_END_FILE:
        handleEndFile(event);
        return;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        if (saysCertificateRefused(*message) && isCurrentSource()) {
            refuseSource(m_generation, QStringLiteral("the media server's certificate is not trusted"));
            return;
        }
        if (saysSegmentSkipped(*message) && isCurrentSource()) {
            const QString address = scrubUrls(m_sourceAddress);
            qWarning().noquote() << "playback: a segment of" << address << "could not be opened; the source stops";
            refuseSource(m_generation, QStringLiteral("a segment of %1 could not be opened").arg(address));
            return;
        }
        // Once the source plays, a refusal answers its own read (a reconnect, a seek), or a
        // subtitle file's request, which says nothing about the film.
        if (saysRefused(*message) && isCurrentSource() && m_state == SourceState::loaded && m_subtitleFetches == 0) {
            // The refusal can come before libmpv reports the length it read on loading;
            // the failed source keeps it all the same.
            if (!hasMediaDuration())
                noteMediaDuration(readProperty("duration").value_or(QString()).toDouble());
            refuseSource(m_generation, QStringLiteral("the stream was refused when it was asked again: %1")
                                           .arg(QString::fromUtf8(message->text).trimmed()));
            return;
        }
        if (message->log_level > MPV_LOG_LEVEL_WARN)
            return;
        const QString line = scrubUrls(QString::fromUtf8(message->text).trimmed());
        if (line.isEmpty() || m_warnings.contains(line))
            return;
        m_warnings.append(line);
        if (m_warnings.size() > maxWarnings)
            m_warnings.removeFirst();
        return;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event);
        return;
    default:
        return;
    }
}

void MpvEngine::handlePropertyChange(const mpv_event &event)
{
    const auto *property = static_cast<const mpv_event_property *>(event.data);
    const bool hasDouble = property->format == MPV_FORMAT_DOUBLE;
    const bool hasFlag = property->format == MPV_FORMAT_FLAG;
    const double number = hasDouble ? *static_cast<const double *>(property->data) : 0.0;
    const bool flag = hasFlag && *static_cast<const int *>(property->data) != 0;

    // The volume belongs to the player; everything else to the current source only, so
    // that the source being replaced cannot overwrite the new one's state.
    if (event.reply_userdata == playerVolume) {
        if (hasDouble)
            volume().setValue(number / 100.0);
        return;
    }
    if (!isCurrentSource())
        return;
    switch (event.reply_userdata) {
    case timePos:
        if (hasDouble) {
            const Duration at = std::max(fromSeconds(number), Duration::zero());
            position().setValue(at);
            if (m_jump != Jump::none) {
                // The first position after the landing is where the clock starts from;
                // libmpv may report it before or after it says it landed.
                m_playedFrom = at;
                if (m_jump == Jump::landed)
                    m_jump = Jump::none;
            } else if (at > m_playedFrom + playedMargin) {
                played().setValue(true);
            }
        }
        return;
    case mediaDuration:
        if (hasDouble)
            noteMediaDuration(number);
        return;
    case pausedForCache:
        m_pausedForCache = flag;
        updateBuffering();
        return;
    case readerState:
        if (property->format == MPV_FORMAT_NODE)
            noteReaderState(*static_cast<const mpv_node *>(property->data));
        return;
    case eofReached: {
        const bool reachedNow = flag && !m_eofReached;
        m_eofReached = flag;
        if (!reachedNow)
            return;
        // A source whose every read after the first answer is refused (a signed address
        // that ran out while that answer was on its way) ends without a picture: that is
        // a failure to play, not the end of the film. libmpv has jumped to the film's last
        // frame by then, which the source never reached: it stays where it was placed.
        if (!played().value() && hasMediaDuration() && m_placedAt + playedMargin < duration().value()) {
            position().setValue(m_placedAt);
            reportFailure(QStringLiteral("the stream ended before anything played"));
            return;
        }
        emit completedStream();
        return;
    }
    default:
        return;
    }
}

void MpvEngine::noteReaderState(const mpv_node &state)
{
    if (state.format != MPV_FORMAT_NODE_MAP)
        return;
    bool atEnd = false;
    std::optional<double> cachedUntil;
    for (int i = 0; i < state.u.list->num; ++i) {
        const char *key = state.u.list->keys[i];
        const mpv_node &value = state.u.list->values[i];
        if (std::strcmp(key, "eof") == 0 && value.format == MPV_FORMAT_FLAG)
            atEnd = value.u.flag != 0;
        else if (std::strcmp(key, "cache-end") == 0 && value.format == MPV_FORMAT_DOUBLE)
            cachedUntil = value.u.double_;
    }
    // The reader stops at the end of the film, or when a network read gave up: then
    // the data it holds end before the film does.
    setReadCutShort(atEnd && hasMediaDuration() && cachedUntil
                    && fromSeconds(*cachedUntil) + playedMargin < duration().value());
}

void MpvEngine::handleEndFile(const mpv_event &event)
{
    // Whichever file it was, its demuxer and decoders are gone by now.
    releaseFreedHeapSoon();
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    if (end->playlist_entry_id != m_expectedEntry || m_expectedEntry == 0)
        return;
    endSource();
    if (end->reason == MPV_END_FILE_REASON_ERROR)
        m_pendingFailure = {m_generation, errorText(end->error)};
}

void MpvEngine::refuseSource(quint64 generation, const QString &message)
{
    endSource();
    command({"stop"});
    // Reported like any failure of the source: after the load has returned, and not at
    // all once a newer load replaced it.
    QTimer::singleShot(0, this, [this, generation, message] {
        if (generation == m_generation)
            emitFailure(message);
    });
}

SecureRedirects &MpvEngine::secureRedirects()
{
    if (!m_redirects) {
        // The authorities the player itself trusts: the last bundle the options name.
        QByteArray bundle = systemCaBundle();
        for (const Option &option : m_extraOptions) {
            if (option.first == "tls-ca-file")
                bundle = option.second;
        }
        m_redirects = std::make_unique<SecureRedirects>(QFile::decodeName(bundle));
    }
    return *m_redirects;
}

void MpvEngine::endSource()
{
    m_expectedEntry = 0;
    m_state = SourceState::idle;
    m_pausedForCache = false;
    setOpening(false);
    dropDeferred();
}

std::shared_ptr<MpvEngine::Reply> MpvEngine::command(QList<QByteArray> args)
{
    auto reply = std::make_shared<Reply>();
    dispatch(args, reply);
    return reply;
}

std::shared_ptr<MpvEngine::Reply> MpvEngine::commandWhenLoaded(QList<QByteArray> args)
{
    if (m_state != SourceState::opening)
        return command(std::move(args));
    auto reply = std::make_shared<Reply>();
    m_deferred.append({std::move(args), reply});
    return reply;
}

void MpvEngine::dispatch(const QList<QByteArray> &args, std::shared_ptr<Reply> reply)
{
    std::vector<const char *> argv;
    argv.reserve(args.size() + 1);
    for (const auto &arg : args)
        argv.push_back(arg.constData());
    argv.push_back(nullptr);
    const quint64 id = ++m_nextReplyId;
    if (const int result = mpvClientApi().command_async(m_mpv, id, argv.data()); result < 0) {
        reply->finish(result);
        return;
    }
    m_replies.insert(id, std::move(reply));
}

void MpvEngine::sendDeferred()
{
    for (auto &deferred : std::exchange(m_deferred, {}))
        dispatch(deferred.args, std::move(deferred.reply));
}

void MpvEngine::dropDeferred()
{
    // The source they were meant for is gone: they are done, with nothing to apply.
    for (auto &deferred : std::exchange(m_deferred, {}))
        deferred.reply->finish(0);
}

std::shared_ptr<MpvEngine::Reply> MpvEngine::setPaused(bool paused)
{
    int flag = paused ? 1 : 0;
    return setPropertyAsync("pause", MPV_FORMAT_FLAG, &flag);
}

std::shared_ptr<MpvEngine::Reply> MpvEngine::setPropertyAsync(const char *name, int format, void *value)
{
    auto reply = std::make_shared<Reply>();
    const quint64 id = ++m_nextReplyId;
    if (const int result = mpvClientApi().set_property_async(m_mpv, id, name, mpv_format(format), value); result < 0)
        reply->finish(result);
    else
        m_replies.insert(id, reply);
    return reply;
}

bool MpvEngine::isCurrentSource() const { return m_expectedEntry != 0 && m_startedEntry == m_expectedEntry; }

void MpvEngine::setOpening(bool opening)
{
    m_opening = opening;
    updateBuffering();
}

void MpvEngine::updateBuffering() { buffering().setValue(m_opening || m_pausedForCache); }

void MpvEngine::reportFailure(const QString &playerError)
{
    QString message = playerError;
    if (!m_warnings.isEmpty())
        message += QStringLiteral(": ") + m_warnings.join(QStringLiteral("; "));
    m_warnings.clear();
    emitFailure(message);
}

void MpvEngine::emitFailure(const QString &text)
{
    const QString message = scrubUrls(text);
    emit errorStream(PlaybackError{message, PlaybackErrorKind::transient, classifyNativePlaybackError(message)});
}

QCoro::Task<qint64> MpvEngine::awaitReply(std::shared_ptr<Reply> reply, QString what)
{
    co_await reply->answered;
    if (reply->error < 0)
        throw PlaybackEngineException(QStringLiteral("%1 failed: %2").arg(what, errorText(reply->error)));
    co_return reply->entryId;
}

}
