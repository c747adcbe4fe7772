#pragma once

#include <QObject>
#include <QString>

struct mpv_handle;

namespace zel {

// The subtitle text libmpv shows now ("sub-text"), followed through a client of our own
// on the engine's player so the engine's event loop is left alone. libmpv wakes it from
// its own thread; the events are read on this object's thread. libmpv keeps drawing
// nothing itself (sub-visibility off): the surface draws the line in its own look.
class MpvSubtitleText : public QObject {
    Q_OBJECT
public:
    explicit MpvSubtitleText(mpv_handle *player, QObject *parent = nullptr);
    ~MpvSubtitleText() override;

    const QString &text() const { return m_text; }

signals:
    void textChanged(const QString &text);

private:
    static void wake(void *observer);
    void drain();

    mpv_handle *m_client = nullptr;
    QString m_text;
};

}
