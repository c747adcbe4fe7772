#pragma once

#include "features/auth/data/Session.h"
#include "platform/glass/painting/GlassGlyph.h"

#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace zel {

class ArtworkImage;

// Rebuilds its content from the auth controller's session whenever the controller
// announces a change (sign-in, sign-out, edits).
class SessionBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(const std::optional<Session> &session)>;
    explicit SessionBuilder(Builder builder, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    void rebuild();

private:
    Builder m_builder;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

// The user's picture as a circle: the network image when there is one, with the
// artwork seeded by the account in its place while it loads, when it fails and when
// there is none. Sized by its parent.
class SessionAvatar : public QWidget {
    Q_OBJECT
public:
    explicit SessionAvatar(const Session &session, GlassGlyph glyph = GlassGlyph::person, QWidget *parent = nullptr);
    ArtworkImage *image() const { return m_image; }

private:
    ArtworkImage *m_image = nullptr;
};

}
