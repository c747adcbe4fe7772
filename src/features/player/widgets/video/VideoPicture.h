#pragma once

#include <QImage>
#include <QWidget>

namespace zel {

// The picture of the libmpv engine, as the player sees it: a widget that shows the
// film while it is shown, and tells libmpv to stop drawing while it is hidden. One
// picture serves a player's whole session, from film to film. How it draws (libmpv's
// OpenGL or software render API) is its own business; makeVideoPicture() picks one.
//
// Nothing here waits on the player, which can be busy for a long while opening a file
// or adding a subtitle track: a picture whose owner goes while the window stays leaves
// by retire().
class VideoPicture : public QWidget {
    Q_OBJECT
public:
    // libmpv draws into this picture (its render context exists).
    virtual bool hasRenderContext() const = 0;
    // Its owner goes while the window stays: the picture moves to the window, hides,
    // and goes once libmpv has let go of its output; a new picture on the same player
    // starts drawing after that.
    virtual void retire() = 0;
    // The frame drawn last, at device pixels.
    virtual QImage grabFrame() = 0;
    // Frames of the film that reached the window so far.
    int framesShown() const { return m_framesShown; }

signals:
    void frameShown();

protected:
    explicit VideoPicture(QWidget *parent = nullptr);
    void countFrameShown();
    // Hides the picture and moves it from its owner to the owner's window, where it
    // waits for libmpv; false when the owner is the window itself, or has none.
    bool leaveOwner();

private:
    int m_framesShown = 0;
};

}
