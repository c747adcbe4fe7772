/*
 * Keeps one child widget in step with the session by calling a supplied builder again on each
 * change, and shows a session's picture through an ArtworkImage.
 */
#include "SessionWidgets.h"

#include "core/widgets/media/ArtworkImage.h"
#include "features/auth/controllers/AuthController.h"

#include <QVBoxLayout>

namespace zel {

SessionBuilder::SessionBuilder(Builder builder, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&demoAuthController(), &ChangeNotifier::changed, this, &SessionBuilder::rebuild);
    // The first build happens inside the constructor, so the builder must be callable before its
    // owner has the pointer to this widget.
    rebuild();
}

void SessionBuilder::rebuild()
{
    // Rebuilt from inside a child's own handler (sign out): the old content goes later.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // The builder may return null, which leaves the layout empty and content() null.
    m_content = m_builder(demoAuthController().session());
    if (m_content)
        m_layout->addWidget(m_content);
}

SessionAvatar::SessionAvatar(const Session &session, GlassGlyph glyph, QWidget *parent)
    : QWidget(parent), m_image(new ArtworkImage)
{
    // An empty url counts as none.
    const std::optional<QString> url =
        session.avatarUrl && !session.avatarUrl->isEmpty() ? session.avatarUrl : std::nullopt;
    m_image->setSource(url, session.artSeed, MediaShape::circle, glyph);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
}

}
