#pragma once

#include "PlaybackEngine.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

namespace zel {

class SecureRedirects;

// The real engine: libmpv through its client API. The rest of the system calls it
// MediaKitEngine, after the player binding it stands in for; this is that engine.
// Everything libmpv-specific lives in this class.
//
// - The player is created with user configuration, scripts, the ytdl hook, default key
//   bindings and the on-screen controller off, and keep-open on, so the end of a file is
//   seen (eof-reached) instead of the file being unloaded. Video goes to vo "null" until
//   the video surface creates a render context on handle() and switches vo to "libmpv".
// - libmpv wakes us from its own threads; the events are drained on the UI thread in a
//   queued call. Nothing polls and nothing blocks.
// - Every load opens the source with the wanted play state and the start position in
//   one loadfile (see PlaybackEngine). Each load has a generation: events, completions
//   and failures of a source that a newer load replaced are dropped.
// - Seeks and subtitle changes issued while a source is still opening wait until it
//   has loaded (libmpv refuses them before); they are dropped when the source is
//   replaced or fails to open.
// - Opening (from the load until playback restarts) counts as buffering, like a
//   starved cache (paused-for-cache).
// - An opening or playback failure goes out once on errorStream, its text made of the
//   player's error and the warnings it logged for that source, URLs scrubbed.
// - Only https URLs (plain http to loopback only) and local files reach libmpv; any other
//   source fails with an error event, any other subtitle address fails its future.
//   Certificates are checked; a certificate refused anywhere in a playlist (a segment,
//   a key) stops the source with an error. ffmpeg opens nothing for a source but what
//   its own transport carries (https for https) and follows no redirect: an https
//   address's redirects are followed before it opens, and one to plain http stops the
//   source with an error before any plain request is sent.
class MpvEngine final : public PlaybackEngine {
    Q_OBJECT
public:
    // A libmpv option, set before the player is initialised.
    using Option = std::pair<QByteArray, QByteArray>;

    // The extra options are applied after the fixed ones (tests use vo=null, ao=null).
    // libmpv is created when something is to play, not here: a paused load of a source
    // whose length is known is held back until play(), a seek, a subtitle change or the
    // video surface wants the player. Those throw PlaybackEngineException when libmpv
    // cannot be created or initialised.
    explicit MpvEngine(const QList<Option> &extraOptions = {}, QObject *parent = nullptr);
    ~MpvEngine() override;

    QCoro::Task<void> load(const MediaSource &source, Duration start) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(Duration position) override;
    void setSpeed(double rate) override;
    void setVolume(double level) override;
    QCoro::Task<void> setSubtitle(std::optional<QString> text) override;
    QCoro::Task<void> setSubtitleUri(QUrl uri, std::optional<QString> language) override;
    QCoro::Task<void> selectSubtitleTrack(QString trackId) override;

    // The libmpv handle, for the render API of the video surface; creates the player
    // and opens a held-back source paused.
    mpv_handle *handle();
    // Switches the video output back to "null" without waiting on the player: completes
    // once libmpv has let go of the surface's output, so that the surface can free its
    // render context without blocking while the player is busy (opening a file, adding
    // a subtitle track).
    QCoro::Task<void> releaseVideoOutput();
    // Sets the video output ("libmpv" while a picture shows, "null" while none does)
    // without waiting.
    //
    // A switch, this one or the release's, makes libmpv build the video chain again and
    // refill it from where the demuxer stands. Before the source's first frame a short
    // file may have been read to its end by then, and that refill never reads again
    // (libmpv 0.35): a source that has not started is placed again where it was loaded.
    void switchVideoOutput(const char *output);
    // A player property as text (decode health reads "estimated-vf-fps",
    // "container-fps", "frame-drop-count", "decoder-frame-drop-count", "hwdec-current");
    // none when the player has no value for it.
    std::optional<QString> readProperty(const QByteArray &name) const;
    // Waits, at most the limit, for libmpv to answer what is still asked of it, and hands
    // each answer on: called before the engine's owner goes, so that no task is left
    // waiting on it.
    void finishRequests(std::chrono::milliseconds limit);

private:
    struct Reply;
    struct Deferred;
    enum class SourceState { idle, opening, loaded };
    struct HeldBack {
        MediaSource source;
        Duration start;
    };

    void start();
    QCoro::Task<void> startAndOpenHeldBack();
    QCoro::Task<void> openHeldBack();

    void requestDrain();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handlePropertyChange(const mpv_event &event);
    void handleEndFile(const mpv_event &event);
    // The length libmpv read for the loaded file, in seconds; none when it has none.
    void noteMediaDuration(double seconds);
    // The demuxer's reader state: whether its reads ended before the film did.
    void noteReaderState(const mpv_node &state);
    // Stops the source before or while it opens, for a reason of ours, reported as its
    // failure once the load has returned.
    void refuseSource(quint64 generation, const QString &message);
    SecureRedirects &secureRedirects();
    // The current source ended or was stopped: nothing more of it is awaited.
    void endSource();

    std::shared_ptr<Reply> command(QList<QByteArray> args);
    std::shared_ptr<Reply> commandWhenLoaded(QList<QByteArray> args);
    void dispatch(const QList<QByteArray> &args, std::shared_ptr<Reply> reply);
    void sendDeferred();
    void dropDeferred();
    std::shared_ptr<Reply> setPaused(bool paused);
    std::shared_ptr<Reply> setPropertyAsync(const char *name, int format, void *value);
    // Waits for the reply and turns a refusal into PlaybackEngineException. Touches
    // nothing but the reply, so it is safe even when the engine is gone by then.
    static QCoro::Task<qint64> awaitReply(std::shared_ptr<Reply> reply, QString what);

    bool isCurrentSource() const;
    // Places a source that has not started again after libmpv took a video output switch.
    void onOutputSwitched();
    void setOpening(bool opening);
    void updateBuffering();
    // Emits the player's error with the warnings it logged for the source.
    void reportFailure(const QString &playerError);
    void emitFailure(const QString &text);

    QList<Option> m_extraOptions;
    mpv_handle *m_mpv = nullptr;
    std::optional<HeldBack> m_heldBack; // a paused load made before the player existed
    std::atomic_bool m_drainQueued{false};
    quint64 m_nextReplyId = 0;
    QSet<quint64> m_outputSwitches; // video output switches libmpv has not answered yet
    QHash<quint64, std::shared_ptr<Reply>> m_replies;
    QList<Deferred> m_deferred;

    bool m_wantsPlaying = false;
    quint64 m_generation = 0;
    qint64 m_expectedEntry = 0; // libmpv's playlist entry of the current load; 0 = none yet
    qint64 m_startedEntry = 0;  // the entry libmpv last started opening
    SourceState m_state = SourceState::idle;
    bool m_opening = false;
    bool m_pausedForCache = false;
    bool m_eofReached = false;
    // Subtitle files libmpv is fetching: the service's refusals meanwhile may be theirs.
    int m_subtitleFetches = 0;
    // Of those, the ones answered whose log lines may not all have been read yet.
    int m_subtitleFetchesAnswered = 0;
    Duration m_placedAt{};      // where the current source was loaded or last sought to
    Duration m_playedFrom{};    // where its clock last stood still (a load or a seek's landing)
    // A seek libmpv is carrying out (one of ours, or its own jump to the last frame of a
    // source that ended without one): the positions it reports until it landed are no play.
    enum class Jump { none, seeking, landed };
    Jump m_jump = Jump::none;
    QString m_sourceAddress;    // the current source's address, for what is logged of it
    QStringList m_warnings;     // what libmpv logged while opening and playing the source
    std::optional<std::pair<quint64, QString>> m_pendingFailure; // generation, player error

    std::unique_ptr<SecureRedirects> m_redirects; // made on the first https source
    std::unique_ptr<QTemporaryDir> m_subtitleDir;
    int m_inlineSubtitles = 0;
};

}
