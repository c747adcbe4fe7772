/*
 * Follows one libmpv property through a second client and turns its changes into a Qt signal. The
 * constructor observes the property before it sets the wakeup. Each wakeup queues a drain on the
 * object's thread, which empties the client's events and emits only when the trimmed text differs.
 */
#include "MpvSubtitleText.h"

#include "core/playback/engine/MpvClientApi.h"

namespace zel {

void MpvSubtitleText::wake(void *observer)
{
    // A libmpv thread: only queue the reading on the observer's thread.
    auto *self = static_cast<MpvSubtitleText *>(observer);
    // With self as the context, Qt drops a reading still queued when the object is destroyed.
    QMetaObject::invokeMethod(self, [self] { self->drain(); }, Qt::QueuedConnection);
}

MpvSubtitleText::MpvSubtitleText(mpv_handle *player, QObject *parent) : QObject(parent)
{
    const MpvClientApi &api = mpvClientApi();
    m_client = api.create_client(player, "subtitle-line");
    if (!m_client) {
        qWarning("subtitles cannot be shown: libmpv refused another client");
        return;
    }
    api.set_property_string(m_client, "sub-visibility", "no");
    api.observe_property(m_client, 0, "sub-text", MPV_FORMAT_STRING);
    api.set_wakeup_callback(m_client, &MpvSubtitleText::wake, this);
}

MpvSubtitleText::~MpvSubtitleText()
{
    if (!m_client)
        return;
    const MpvClientApi &api = mpvClientApi();
    api.set_wakeup_callback(m_client, nullptr, nullptr);
    // Only this client goes; the engine's player lives on.
    api.destroy(m_client);
}

void MpvSubtitleText::drain()
{
    const MpvClientApi &api = mpvClientApi();
    // The zero timeout keeps this from blocking. One wakeup may stand for several events, so it
    // reads until none is left.
    for (mpv_event *event = api.wait_event(m_client, 0); event->event_id != MPV_EVENT_NONE;
         event = api.wait_event(m_client, 0)) {
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto *property = static_cast<const mpv_event_property *>(event->data);
        QString text;
        // Without a string the text stays empty, which clears the line shown before.
        if (property->format == MPV_FORMAT_STRING && property->data)
            text = QString::fromUtf8(*static_cast<const char *const *>(property->data)).trimmed();
        if (text != m_text) {
            m_text = text;
            emit textChanged(m_text);
        }
    }
}

}
